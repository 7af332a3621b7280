#include "game/services/Global.h"

#include "engine/fields/Fields.h"
#include "engine/platform/Platform.h"

std::string Global::StoreUrl() const { return storeHost + "/store/apps/details?id=" + packageId; }

void Global::go_market() { eng::Platform::OpenURL(StoreUrl()); }

void Global::DeclareFields(eng::FieldList& f) {
    f.Add("storeHost", &storeHost);
    f.Add("packageId", &packageId);
    f.Add("toastString", &toastString);
}
