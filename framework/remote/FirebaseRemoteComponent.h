#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/fields/Fields.h"
#include "engine/scene/Component.h"
#include "framework/core/ServiceLocator.h"
#include "framework/remote/FirebaseRemoteConfigManager.h"

namespace Corvane::FirebaseSDK {

// Base of the components that copy remote values into the named fields of another component
// (its DeclareFields). Remote values are outside input: a pass converts and checks every value
// first and writes them only when all of them fit, so a bad one never leaves half a pass behind.
class FirebaseRemoteComponent : public eng::Component {
public:
    eng::Ref<eng::Component> targetComponent;
    // Runs after every pass that wrote something (the game puts its command line back on top).
    std::function<void()> afterSetVars;

    bool wasInited() const { return _wasInited; }

    // What the binders of this process have written, by remote key.
    static std::map<std::string, eng::FieldValue>& Applied();

    // Text as remote configuration gives it, read as a value of the kind `like` holds, in the C
    // locale: whole numbers and decimals with an optional sign and surrounding blanks, booleans
    // by name (any case). nullopt when it does not read as one.
    static std::optional<eng::FieldValue> FromText(const std::string& text, const eng::FieldValue& like);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    struct Entry {
        std::string field;
        std::string key;
        std::optional<eng::FieldValue> value;  // already typed (a JSON member), or else...
        std::string text;                      // ...the remote text
    };
    // Writes every entry into the target, or none; false (and one warning line) when any value
    // was refused. Entries naming a field the target does not declare are skipped with a warning.
    bool ApplyPass(const std::vector<Entry>& entries);
    FirebaseRemoteConfigManager* manager() const { return _remoteConfigManager.get(); }
    virtual void SetVars() = 0;

private:
    void TryInit();

    ServiceRef<FirebaseRemoteConfigManager> _remoteConfigManager;
    bool _wasInited = false;
    bool triedOnce_ = false;
    eng::Subscription updated_;
};

// Every declared field of the target, each read from the remote key of its own name.
class FirebaseRemoteFieldAll : public FirebaseRemoteComponent {
public:
    const char* TypeName() const override { return "FirebaseRemoteFieldAll"; }

protected:
    void SetVars() override;
};

// An explicit list of field name / remote key pairs.
class FirebaseRemoteFieldByName : public FirebaseRemoteComponent {
public:
    struct RemoteVar {
        std::string field_name;
        std::string remote_key;
    };
    std::vector<RemoteVar> remoteVars;
    const char* TypeName() const override { return "FirebaseRemoteFieldByName"; }

protected:
    void SetVars() override;
};

// One remote value holding a JSON object whose members are poured over the target's fields.
class FirebaseRemoteJsonObject : public FirebaseRemoteComponent {
public:
    std::string RemoteConfigVar;
    const char* TypeName() const override { return "FirebaseRemoteJsonObject"; }

protected:
    void SetVars() override;
};

}  // namespace Corvane::FirebaseSDK
