/*
 * Binds services under a class or an interface type and checks what lookups return as objects are
 * added, replaced and destroyed. Greeter is both a component and an IGreeter, so one object can be
 * registered under either key without being found under the other. Bindings are made by direct
 * Bind calls or by binder components, which register as soon as they are added to an active
 * object. The registry is shared static state, so a test that needs an empty one midway has to
 * clear it.
 */
#include "framework/core/ServiceLocator.h"

#include "engine/scene/GameObject.h"
#include "framework/core/ServiceClassBinder.h"
#include "framework/core/ServiceInterfaceBinder.h"
#include "tests/framework/FrameworkTest.h"

namespace locator_test {

using Corvane::ServiceLocator;

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual int Greet() = 0;
};

class Greeter : public eng::Component, public IGreeter {
public:
    int Greet() override { return 7; }
    // The flag becomes true only if the binding already exists when Start runs; passing true keeps
    // a failed lookup from logging a warning.
    void Start() override { seenInStart = ServiceLocator::Get<Greeter>(true) == this; }
    bool seenInStart = false;
};

class ServiceLocatorTest : public testing_support::FrameworkTest {};

TEST_F(ServiceLocatorTest, AbsentServiceWarnsOncePerCallUnlessSuppressed) {
    eng::LogCapture log;
    EXPECT_EQ(ServiceLocator::Get<Greeter>(), nullptr);
    EXPECT_EQ(ServiceLocator::Get<Greeter>(), nullptr);
    // The expected text contains the namespace, so renaming locator_test breaks this string and
    // the others like it.
    EXPECT_EQ(log.Count("The requested service is not registered locator_test.Greeter"), 2);
    log.Clear();
    EXPECT_EQ(ServiceLocator::Get<Greeter>(true), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ServiceLocatorTest, RebindingOverridesAndLogsTheFullName) {
    auto* a = eng::GameObject::Create("a")->AddComponent<Greeter>();
    auto* b = eng::GameObject::Create("b")->AddComponent<Greeter>();
    eng::LogCapture log;
    ServiceLocator::Bind<IGreeter>(a);
    ServiceLocator::Bind<IGreeter>(b);
    EXPECT_TRUE(log.Contains("ServiceLocator.Bind new locator_test.IGreeter"));
    EXPECT_TRUE(log.Contains("ServiceLocator.Bind override locator_test.IGreeter"));
    // Greeter has two bases, so its IGreeter part may have a different address than the object
    // itself; the comparison converts b to IGreeter* first.
    EXPECT_EQ(ServiceLocator::Get<IGreeter>(), b);
}

TEST_F(ServiceLocatorTest, ClassAndInterfaceKeysAreDistinct) {
    eng::GameObject* byClass = eng::GameObject::Create("byClass");
    auto* c = byClass->AddComponent<Greeter>();
    byClass->AddComponent<Corvane::ServiceClassBinder<Greeter>>(c);
    EXPECT_EQ(ServiceLocator::Get<Greeter>(), c);  // bound in Awake, before any frame
    EXPECT_EQ(ServiceLocator::Get<IGreeter>(true), nullptr);

    // Without this the class binding from the first half would remain, and the last check would
    // find c.
    ServiceLocator::Clear();
    eng::GameObject* byInterface = eng::GameObject::Create("byInterface");
    auto* i = byInterface->AddComponent<Greeter>();
    byInterface->AddComponent<Corvane::ServiceInterfaceBinder<IGreeter>>(i);
    EXPECT_EQ(ServiceLocator::Get<IGreeter>(), i);
    EXPECT_EQ(ServiceLocator::Get<IGreeter>()->Greet(), 7);
    EXPECT_EQ(ServiceLocator::Get<Greeter>(true), nullptr);
}

TEST_F(ServiceLocatorTest, RegisteredBeforeAnyStartOfItsObject) {
    eng::GameObject* go = eng::GameObject::Create("svc");
    auto* g = go->AddComponent<Greeter>();
    go->AddComponent<Corvane::ServiceClassBinder<Greeter>>(g);
    Frames(1);
    EXPECT_TRUE(g->seenInStart);
}

TEST_F(ServiceLocatorTest, DestroyedServiceReadsAsAbsent) {
    // Through a binder, and bound directly (nothing unbinds it): both must read as null.
    eng::GameObject* bound = eng::GameObject::Create("bound");
    auto* viaBinder = bound->AddComponent<Greeter>();
    bound->AddComponent<Corvane::ServiceClassBinder<Greeter>>(viaBinder);
    eng::GameObject* direct = eng::GameObject::Create("direct");
    ServiceLocator::Bind<IGreeter>(direct->AddComponent<Greeter>());
    // Taken while the service is alive, to show that a reference held across the destruction turns
    // empty too, not just new lookups.
    auto kept = ServiceLocator::GetRef<IGreeter>();
    ASSERT_TRUE(kept);

    eng::GameObject::Destroy(bound);
    eng::GameObject::Destroy(direct);
    Frames(1);
    EXPECT_EQ(ServiceLocator::Get<Greeter>(true), nullptr);
    EXPECT_EQ(ServiceLocator::Get<IGreeter>(true), nullptr);
    EXPECT_FALSE(kept);
    // Dead services are left out of the listing as well, including the directly bound one that
    // nothing unbinds.
    EXPECT_TRUE(ServiceLocator::RegisteredNames().empty());
}

TEST_F(ServiceLocatorTest, DestroyingAnOldBinderKeepsTheNewerBinding) {
    eng::GameObject* old = eng::GameObject::Create("old");
    old->AddComponent<Corvane::ServiceClassBinder<Greeter>>(old->AddComponent<Greeter>());
    eng::GameObject* fresh = eng::GameObject::Create("fresh");
    auto* newer = fresh->AddComponent<Greeter>();
    fresh->AddComponent<Corvane::ServiceClassBinder<Greeter>>(newer);
    // The old binder dies after the newer one has taken over the same key. Unbinding by key alone
    // would remove the newer service.
    eng::GameObject::Destroy(old);
    Frames(1);
    EXPECT_EQ(ServiceLocator::Get<Greeter>(), newer);
}

TEST_F(ServiceLocatorTest, RegisteredNamesAreSortedReadableNames) {
    auto* g = eng::GameObject::Create("g")->AddComponent<Greeter>();
    ServiceLocator::Bind<IGreeter>(g);
    ServiceLocator::Bind<Greeter>(g);
    // Static because the registry is given its address, which must stay valid beyond this test
    // body.
    static int plain = 3;
    ServiceLocator::Bind<int>(&plain);
    EXPECT_EQ(ServiceLocator::RegisteredNames(), (std::vector<std::string>{"int", "locator_test.Greeter", "locator_test.IGreeter"}));
}

}  // namespace locator_test
