/*
 * Tests the dependency container: binding objects and factories, resolving them by type or
 * interface, looking up through a parent container, and running the lifecycle hooks. Bindings are
 * made first, Build then injects and initialises, and Tick and Dispose follow. The stub service
 * writes each hook to a shared log so that the order can be compared as a whole.
 */
#include "engine/di/Container.h"

#include <gtest/gtest.h>

using namespace Engine::Di;

namespace {
struct Config {
    int value = 3;
};
struct IService {
    virtual ~IService() = default;
    virtual int Get() = 0;
};
// One list for the whole process, so a test that compares it must clear it first.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}
struct Service : IService, IInjectable, IInitializable, ITickable, IDisposable {
    Config* config = nullptr;
    // Needs Inject to have run, since config is null until then.
    int Get() override { return config->value; }
    void Inject(Container& c) override {
        config = &c.Resolve<Config>();
        Log().push_back("inject");
    }
    void Initialize() override { Log().push_back("init"); }
    void Tick() override { Log().push_back("tick"); }
    void Dispose() override { Log().push_back("dispose"); }
};
struct Client : IInjectable {
    IService* service = nullptr;
    Config* optional = nullptr;
    void Inject(Container& c) override {
        service = &c.Resolve<IService>();
        optional = c.TryResolve<Config>();
    }
};
struct Widget {
    int kind;
};
}  // namespace

TEST(Container, SinglesThroughInterfacesWithHooksAndParents) {
    Log().clear();
    // Declared before the scene container, which holds a pointer to it, so it is destroyed after
    // the scene.
    Container project;
    project.BindInstance(std::make_shared<Config>());
    project.Build();
    Container scene(&project, "scene");
    scene.BindSingle<Service, IService, ITickable, IDisposable>();
    Client client;
    // Build calls Inject on the queued object, so it has to stay alive until then.
    scene.QueueForInject(client);
    scene.Build();
    EXPECT_EQ(client.service, &scene.Resolve<Service>());
    EXPECT_EQ(client.service->Get(), 3);  // the config comes from the parent
    EXPECT_NE(client.optional, nullptr);
    scene.Tick();
    scene.Dispose();
    scene.Dispose();
    // The second Dispose adds no entry. The \"init\" entry appears although IInitializable is not
    // among the interfaces listed in BindSingle.
    EXPECT_EQ(Log(), (std::vector<std::string>{"inject", "init", "tick", "dispose"}));
}

TEST(Container, MissingAndDuplicateBindings) {
    Container c;
    EXPECT_EQ(c.TryResolve<Config>(), nullptr);
    try {
        c.Resolve<Config>();
        // FAIL records the failure and returns from the test, so a Resolve that does not throw is
        // not mistaken for success.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("no binding"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("(anonymous namespace)::Config"), std::string::npos) << e.what();
    }
    Config a;
    c.BindInstance(a);
    try {
        // Binding the same type twice is an error even when it is the same object.
        c.BindInstance(a);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("duplicate binding"), std::string::npos);
    }
    // Messages name types as written, not in their mangled form.
    EXPECT_EQ(Engine::TypeName<Engine::Di::Container>(), "Engine::Di::Container");
}

TEST(Container, FactoriesMakeNewProducts) {
    Container c;
    // Owns the products, as Create hands out raw pointers. Growing the vector moves the
    // unique_ptrs but not the widgets, so the first pointer stays valid after the second Create.
    std::vector<std::unique_ptr<Widget>> made;
    c.BindFactory<Widget, int>([&](int kind) {
        made.push_back(std::make_unique<Widget>(Widget{kind}));
        return made.back().get();
    });
    c.Build();
    auto& f = c.Resolve<Factory<Widget, int>>();
    Widget* a = f.Create(1);
    Widget* b = f.Create(2);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->kind, 2);
}
