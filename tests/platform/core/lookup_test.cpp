// Component lookups, scene lookups and templates.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Scene.h"

using namespace coretest;
using engine::GameObject;
using engine::Scene;

namespace {
struct Marker : engine::Component {
    explicit Marker(int v = 0) : value(v) {}
    int value;
};
struct SpecialMarker : Marker {
    SpecialMarker() : Marker(99) {}
};
// Records what Awake could see, so a test can check afterwards that placement and children were
// ready by then. childCountAtAwake starts at -1 to keep an Awake that never ran apart from one
// that found no children.
struct AwakeMark : engine::Component {
    void Awake() override {
        awoken = true;
        awakePosition = transform().position();
        childCountAtAwake = transform().childCount();
    }
    bool awoken = false;
    glm::vec3 awakePosition{0};
    int childCountAtAwake = -1;
};
// Maps a failed lookup to -1, a value no marker in these tests carries, so a miss shows up as a
// failed comparison instead of a null dereference.
int Value(const Marker* m) {
    return m ? m->value : -1;
}
}  // namespace

TEST(Lookup, GetComponentFindsTheFirstMatchIncludingDerivedTypes) {
    Scene scene;
    GameObject* go = scene.CreateGameObject("O");
    go->AddComponent<SpecialMarker>();
    go->AddComponent<Marker>(2);
    // SpecialMarker was added first and also counts as a Marker, so the plain Marker with value 2
    // is not reached.
    EXPECT_EQ(Value(go->GetComponent<Marker>()), 99);
    EXPECT_EQ(Value(go->GetComponent<SpecialMarker>()), 99);
    EXPECT_EQ(go->GetComponent<AwakeMark>(), nullptr);
    std::vector<Marker*> all;
    go->GetComponents(all);
    EXPECT_EQ(all.size(), 2u);
    auto* m = go->GetComponent<Marker>();
    EXPECT_EQ(m->GetComponent<SpecialMarker>(), m) << "a component reaches its siblings";
}

TEST(Lookup, InChildrenSkipsInactiveObjectsUnlessAsked) {
    Scene scene;
    GameObject* root = scene.CreateGameObject("Root");
    GameObject* off = scene.CreateGameObject("Off", &root->transform());
    off->AddComponent<Marker>(1);
    GameObject* on = scene.CreateGameObject("On", &root->transform());
    GameObject* deep = scene.CreateGameObject("Deep", &on->transform());
    deep->AddComponent<Marker>(2);
    // Created last but placed under Off, so the walk meets it before Deep: Off (1), UnderOff (3),
    // then On and Deep (2). Creation order would give 1, 2, 3.
    GameObject* underOff = scene.CreateGameObject("UnderOff", &off->transform());
    underOff->AddComponent<Marker>(3);
    off->SetActive(false);

    EXPECT_EQ(Value(root->GetComponentInChildren<Marker>()), 2);
    EXPECT_EQ(Value(root->GetComponentInChildren<Marker>(true)), 1) << "depth first, in child order";
    // The filter applies to the starting object as well: off is inactive, so its own marker is
    // passed over.
    EXPECT_EQ(off->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(Value(off->GetComponentInChildren<Marker>(true)), 1);

    std::vector<int> active, every;
    for (auto* m : root->GetComponentsInChildren<Marker>()) active.push_back(m->value);
    for (auto* m : root->GetComponentsInChildren<Marker>(true)) every.push_back(m->value);
    EXPECT_EQ(active, std::vector<int>{2});
    EXPECT_EQ(every, (std::vector<int>{1, 3, 2}));

    root->AddComponent<Marker>(0);
    EXPECT_EQ(Value(root->GetComponentInChildren<Marker>()), 0) << "the object itself comes first";
}

TEST(Lookup, InParentStartsAtTheObjectAndWalksUp) {
    Scene scene;
    GameObject* a = scene.CreateGameObject("A");
    a->AddComponent<Marker>(1);
    GameObject* b = scene.CreateGameObject("B", &a->transform());
    b->AddComponent<Marker>(2);
    GameObject* c = scene.CreateGameObject("C", &b->transform());
    GameObject* lone = scene.CreateGameObject("Lone");
    // c has no marker of its own, so the walk stops at b, the nearest ancestor with one, and does
    // not go on to a.
    EXPECT_EQ(Value(c->GetComponentInParent<Marker>()), 2);
    EXPECT_EQ(Value(b->GetComponentInParent<Marker>()), 2);
    EXPECT_EQ(Value(a->GetComponentInParent<Marker>()), 1);
    EXPECT_EQ(lone->GetComponentInParent<Marker>(), nullptr);
}

TEST(Lookup, SceneFindByNameAndPath) {
    Scene scene;
    GameObject* canvas = scene.CreateGameObject("Canvas");
    GameObject* menu = scene.CreateGameObject("Menu", &canvas->transform());
    GameObject* play = scene.CreateGameObject("Play", &menu->transform());
    GameObject* hidden = scene.CreateGameObject("Hidden", &canvas->transform());
    GameObject* deepHidden = scene.CreateGameObject("Button", &hidden->transform());
    GameObject* shop = scene.CreateGameObject("Shop");
    GameObject* shopPlay = scene.CreateGameObject("Play", &shop->transform());
    GameObject* shopButton = scene.CreateGameObject("Button", &shop->transform());
    // Only Hidden's own flag is cleared. The Button below it is inactive through its parent, and
    // the active-only lookups must skip it too.
    hidden->SetActive(false);

    struct Case {
        const char* query;
        GameObject* active;
        GameObject* any;
    };
    // A bare name such as Button matches at any depth, taking the first hit in hierarchy order. A
    // query with a slash is matched from a root, so Canvas/Menu/Play is found and Menu/Play is
    // not.
    const Case cases[] = {
        {"Play", play, play},  // first in hierarchy order
        {"Canvas/Menu/Play", play, play},
        {"Shop/Play", shopPlay, shopPlay},
        {"/Canvas/Menu", menu, menu},
        {"Hidden", nullptr, hidden},
        {"Canvas/Hidden/Button", nullptr, deepHidden},
        {"Button", shopButton, deepHidden},  // an active match elsewhere wins when inactive ones are skipped
        {"Menu/Play", nullptr, nullptr},     // a path starts at a root
        {"/Menu", nullptr, nullptr},         // a leading slash means a root object
        {"/Shop", shop, shop},
        {"Nope", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scene.Find(c.query), c.active) << c.query;
        EXPECT_EQ(scene.FindIncludingInactive(c.query), c.any) << c.query;
    }

    shopButton->tag("Finish");
    play->tag("Finish");
    deepHidden->tag("Finish");
    // Three objects carry the tag, but the one under Hidden is not counted.
    EXPECT_EQ(scene.FindGameObjectsWithTag("Finish").size(), 2u);
    EXPECT_TRUE(play->CompareTag("Finish"));
    hidden->AddComponent<Marker>(8);
    shop->AddComponent<Marker>(7);
    EXPECT_EQ(Value(scene.FindObjectOfType<Marker>()), 7);
    EXPECT_EQ(Value(scene.FindObjectOfType<Marker>(true)), 8);
}

TEST(Lookup, InstantiateBuildsPlacesAndAwakesBeforeReturning) {
    Scene scene;
    GameObject* parent = scene.CreateGameObject("Parent");
    // Moves the parent off the origin to show that Instantiate takes a world position: read as
    // local, (1, 2, 3) would end up at (101, 2, 3).
    parent->transform().position({100, 0, 0});
    engine::Template t{"Crate", [](Scene& s) {
                           GameObject* root = s.CreateGameObject("Crate");
                           root->transform().localScale({2, 2, 2});
                           root->AddComponent<AwakeMark>();
                           s.CreateGameObject("Lid", &root->transform())->AddComponent<Marker>(5);
                           return root;
                       }};
    scene.RegisterTemplate(t);
    const glm::quat rot = engine::Transform::Euler({0, 90, 0});
    GameObject* a = scene.Instantiate("Crate", {1, 2, 3}, rot, &parent->transform());
    ASSERT_NE(a, nullptr);
    auto* mark = a->GetComponent<AwakeMark>();
    EXPECT_TRUE(mark->awoken);
    // The Lid is created after AwakeMark is added, so a count of 1 means the recipe ran to its end
    // before Awake.
    EXPECT_EQ(mark->childCountAtAwake, 1);
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    EXPECT_NEAR(glm::distance(a->transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(mark->awakePosition, glm::vec3(1, 2, 3)), 0.0f, 1e-4f) << "placed before Awake";
    // q and -q are the same rotation, so the dot product is compared by absolute value; 1 means
    // equal.
    EXPECT_GT(std::abs(glm::dot(a->transform().rotation(), rot)), 0.9999f);
    EXPECT_EQ(a->origin(), scene.FindTemplate("Crate"));

    GameObject* b = scene.Instantiate("Crate", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(a, b);
    EXPECT_EQ(b->transform().parent(), nullptr);
    EXPECT_EQ(Value(b->GetComponentInChildren<Marker>()), 5);
    EXPECT_EQ(scene.Instantiate("NoSuchTemplate", {0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);

    // Under an inactive parent Awake waits for the activation.
    GameObject* off = scene.CreateGameObject("Off");
    off->SetActive(false);
    // The new object's own flag is set, but its parent keeps it inactive, so Awake runs only in
    // the SetActive call below.
    GameObject* c = scene.Instantiate(t, &off->transform());
    EXPECT_FALSE(c->GetComponent<AwakeMark>()->awoken);
    off->SetActive(true);
    EXPECT_TRUE(c->GetComponent<AwakeMark>()->awoken);
}

TEST(Lookup, CloneOfALiveObjectUsesItsRecipe) {
    Scene scene;
    engine::Template t{"Chip", [](Scene& s) {
                           GameObject* g = s.CreateGameObject("Chip");
                           g->AddComponent<AwakeMark>();
                           return g;
                       }};
    scene.RegisterTemplate(t);
    GameObject* holder = scene.CreateGameObject("Holder");
    GameObject* original = scene.Instantiate(*scene.FindTemplate("Chip"), &holder->transform());
    // Changed after the recipe ran, so the name, local position and local scale found on the copy
    // can only come from the live object. The recipe supplies the component but knows nothing of
    // these values.
    original->name("Chip (red)");
    original->transform().localPosition({4, 5, 6});
    original->transform().localScale({3, 3, 3});

    GameObject* copy = scene.Instantiate(*original, &holder->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->name(), "Chip (red)");
    EXPECT_EQ(copy->transform().localPosition(), glm::vec3(4, 5, 6));
    EXPECT_EQ(copy->transform().localScale(), glm::vec3(3, 3, 3));
    EXPECT_TRUE(copy->GetComponent<AwakeMark>()->awoken);
    EXPECT_EQ(holder->transform().childCount(), 2);

    original->SetActive(false);
    // The inactive flag is carried over before the clone would wake, so Awake does not run even
    // though the clone is a root with no inactive parent.
    GameObject* hiddenCopy = scene.Instantiate(*original, nullptr);
    EXPECT_FALSE(hiddenCopy->activeSelf());
    EXPECT_FALSE(hiddenCopy->GetComponent<AwakeMark>()->awoken);

    GameObject* handMade = scene.CreateGameObject("HandMade");
    // HandMade came straight from CreateGameObject, so there is no recipe to run again and the
    // clone fails with null.
    EXPECT_EQ(scene.Instantiate(*handMade, nullptr), nullptr)
        << "only objects built from a recipe can be cloned";
}
