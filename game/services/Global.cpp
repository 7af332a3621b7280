#include "game/services/Global.h"

#include "engine/core/Log.h"
#include "engine/fields/Fields.h"
#include "engine/platform/Platform.h"

std::string Global::StoreUrl() const { return storeHost + "/store/apps/details?id=" + packageId; }

// The platform's opener checks the link and starts the browser without a shell; headless runs
// only record it, so the log line is what shows that the store was asked for.
void Global::go_market() {
    std::string url = StoreUrl();
    eng::Log::Info("Global: store page " + url);
    if (!eng::Platform::OpenURL(url)) eng::Log::Warning("Global: the store page could not be opened");
}

void Global::DeclareFields(eng::FieldList& f) {
    f.Add("storeHost", &storeHost);
    f.Add("packageId", &packageId);
    f.Add("toastString", &toastString);
}
