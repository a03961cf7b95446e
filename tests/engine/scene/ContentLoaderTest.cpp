/*
 * Checks how scene, template, asset and manifest files become live objects, and what a broken file
 * leaves behind. The fixture registers Probe, a component that records its values and the calls
 * made to it, then loads a manifest that provides templates and scenes 0 and 1; other files are
 * written to temporary folders. Scene errors are logged when the scene loads and the running scene
 * stays, while template, asset and manifest errors are thrown as ContentError. Many tests load a
 * scene more than once, since later loads build from what the first one kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectionJson.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ParsedContent.h"
#include "engine/scene/StateDump.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/scene/Probe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

// A field that names an object by its bare id ("lid" for "#lid"): a reader that resolves a
// reference it makes itself.
struct BareId {
    engine::Ref<engine::GameObject> target;
};

template <>
struct engine::FieldTraits<BareId> {
    static constexpr bool holdsRefs = true;
    // Remap and Visit both hand the inner reference to the traits of a plain Ref<GameObject>, so a
    // BareId is walked and repointed just as an ordinary reference field is.
    static void Remap(BareId& v, const RemapTable& table) {
        FieldTraits<Ref<GameObject>>::Remap(v.target, table);
    }
    static void Visit(const BareId& v, const RefVisitor& visitor) {
        FieldTraits<Ref<GameObject>>::Visit(v.target, visitor);
    }
    static ValueType Shape() {
        ValueType t{.kind = ValueKind::Custom};
        t.read = [](void* v, const nlohmann::json& j, ReferenceResolver& resolver) {
            // One value for every read, as a reader that keeps its scratch value has: the value it
            // resolves lies at the same address each time, whatever it names.
            static nlohmann::json made;
            // "lid" becomes "#lid", the form that the scene files use for a reference to an object
            // by id. A JSON value that is not a string makes get throw.
            made = "#" + j.get<std::string>();
            // The cast gives null when the resolver returns something other than a GameObject.
            static_cast<BareId*>(v)->target =
                Ref<GameObject>(dynamic_cast<GameObject*>(resolver.ResolveReference(made)));
        };
        t.write = [](const void* v, nlohmann::json& out) {
            out = DescribeReference(static_cast<const BareId*>(v)->target.get());
        };
        return t;
    }
};

namespace {

using engine::GameObject;
using scene_test::Probe;

// Holds one BareId field, so that a scene file can exercise a reader that makes its own
// references.
class Pointer : public engine::Behaviour {
public:
    BareId at;

    static void Reflect(engine::Reflector<Pointer>& r) { r.Field("at", &Pointer::at); }
};

const std::string kData = std::string(CITYDRIVE_SOURCE_DIR) + "/tests/engine/scene/data";

class ContentLoaderTest : public ::testing::Test {
protected:
    // Probe has to be registered before the manifest is read, because the templates that come with
    // it, such as Crate, have Probe components.
    void SetUp() override {
        scene_test::RegisterProbe();
        data.LoadManifest("manifest.json");
    }

    // Asks for the scene and runs one frame, after which either the new scene is in place or the
    // failure has been logged. Tests that expect an error therefore open their LogCapture before
    // calling this.
    void Load(int index) {
        engine::Scenes().LoadScene(index);
        world.Frame();
    }

    testing_support::TestWorld world;
    engine::ContentLoader data{kData};
};

TEST_F(ContentLoaderTest, BuildsHierarchyWithTagsFieldsAndReferences) {
    Load(0);
    GameObject* root = GameObject::Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, "Player");
    EXPECT_FLOAT_EQ(root->transform().position().y, 2);
    EXPECT_NEAR(root->transform().eulerAngles().y, 90, 1e-3);

    // The search goes through the root's transform, so it finds the child even though that child
    // is inactive.
    engine::Transform* hidden = root->transform().Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->gameObject().activeSelf());
    GameObject* title = GameObject::Find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->parent(), root);
    EXPECT_EQ(title->GetComponent<engine::RectTransform>()->anchoredPosition, engine::Vector2(10, -20));

    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    // countAtAwake holds what count was when the component woke; 3 is the value from the file, so
    // the fields were filled in before that.
    EXPECT_EQ(probe->countAtAwake, 3) << "fields are set before the component wakes";
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->text, "hello");
    EXPECT_EQ(probe->mood, scene_test::Mood::Angry);
    EXPECT_EQ(probe->offset, engine::Vector2(1, 2));
    EXPECT_EQ(probe->tint, engine::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(probe->targets, (std::vector<float>{1, 2.5f}));

    EXPECT_EQ(probe->other.get(), &hidden->gameObject());
    ASSERT_TRUE(probe->label);
    EXPECT_EQ(probe->label->text, "Go");
    EXPECT_EQ(probe->label->color, engine::Color(0, 1, 0));
    // Find looks an asset up without making it, unlike Get, so the comparison itself cannot add
    // the sprite to the library.
    EXPECT_EQ(probe->icon.get(), engine::Assets().Find("sprite", "car"));
    // A template reference points at the template in the library, not at a copy of it.
    EXPECT_EQ(probe->prefab.get(), world.engine().templates().Find("Crate"));
    EXPECT_EQ(probe->peer.get(), probe);

    auto* camera = GameObject::Find("Cam")->GetComponent<engine::Camera>();
    EXPECT_FALSE(camera->enabled());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
}

// "Crate 2" is a copy of the template Crate that scene 0 places under a name of its own. The tag
// and the count of 7 are the template's values.
TEST_F(ContentLoaderTest, PlacesTemplateCopiesThatWakeWithTheScene) {
    Load(0);
    GameObject* placed = GameObject::Find("Crate 2");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->tag, "AddRigidbody");
    EXPECT_FLOAT_EQ(placed->transform().position().x, 5);
    auto* probe = placed->GetComponent<Probe>();
    EXPECT_EQ(probe->countAtAwake, 7);
    // The reference inside the template pointed at the template's Lid; in the copy it must point
    // at the copy's.
    EXPECT_EQ(probe->other.get(), &placed->transform().Find("Lid")->gameObject());
    ASSERT_NE(placed->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_EQ(placed->GetComponent<engine::AudioSource>()->clip->name, "thud");
}

TEST_F(ContentLoaderTest, LoadingTheSceneAgainBuildsFreshObjects) {
    Load(0);
    // A Ref reads as absent once its object is destroyed, so it tells the old Root from a new
    // object of the same name.
    engine::Ref<GameObject> first = GameObject::Find("Root");
    Load(0);
    EXPECT_FALSE(first);
    EXPECT_NE(GameObject::Find("Root"), nullptr);
}

// A load after the first builds from what the first resolved: the same objects, components, fields
// and references, the references pointing into the new objects.
TEST_F(ContentLoaderTest, LoadingTheSceneAgainBuildsTheSameScene) {
    Load(0);
    // The dump is compared as a whole, so a single object, component or field that differs between
    // loads fails the test.
    const nlohmann::json first = engine::DumpState();
    // The first repeat is built from what was kept; the second shows that building from it did not
    // change it.
    for (int load = 0; load < 2; ++load) {
        Load(0);
        EXPECT_EQ(engine::DumpState(), first);
        GameObject* root = GameObject::Find("Root");
        ASSERT_NE(root, nullptr);
        auto* probe = root->GetComponent<Probe>();
        EXPECT_EQ(probe->countAtAwake, 3);
        // Each reference is compared by address with what the scene holds now, so one still
        // pointing into the destroyed scene would fail here.
        EXPECT_EQ(probe->other.get(), &root->transform().Find("Hidden")->gameObject());
        EXPECT_EQ(probe->label.get(), GameObject::Find("Title")->GetComponent<engine::Text>());
        EXPECT_EQ(probe->peer.get(), probe);
        EXPECT_EQ(probe->prefab.get(), world.engine().templates().Find("Crate"));
        EXPECT_EQ(probe->icon.get(), engine::Assets().Find("sprite", "car"));
        GameObject* placed = GameObject::Find("Crate 2");
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->GetComponent<Probe>()->other.get(), &placed->transform().Find("Lid")->gameObject());
    }
}

// Templates and assets are asked for by name at every load: a template replaced since, or an
// asset released since, is the one the load finds now.
TEST_F(ContentLoaderTest, LoadingTheSceneAgainFindsTemplatesAndAssetsAsTheyAreNow) {
    Load(0);
    testing_support::TempDir dir;
    std::ofstream(dir / "crate.json") << R"({"templates": [{"name": "Crate", "tag": "Replaced"}]})";
    // Another loader reads another folder here, but both fill the engine's one template library,
    // so this Crate takes the place of the first.
    engine::ContentLoader(dir.path()).LoadTemplates("crate.json");
    // Scene 0 has to be gone before the sweep: while its Root exists, the probe's icon keeps the
    // "car" sprite in use.
    Load(1);
    engine::Assets().UnloadUnused();
    ASSERT_EQ(engine::Assets().Find("sprite", "car"), nullptr);

    Load(0);
    GameObject* placed = GameObject::Find("Crate 2");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->tag, "Replaced");
    // The new Crate has no children, so a Lid here would mean the copy was made from the template
    // as it was at the first load.
    EXPECT_EQ(placed->transform().Find("Lid"), nullptr);
    auto* probe = GameObject::Find("Root")->GetComponent<Probe>();
    EXPECT_EQ(probe->prefab.get(), world.engine().templates().Find("Crate"));
    // Nothing else asks for the sprite after the release, so its return is the work of this load.
    ASSERT_NE(engine::Assets().Find("sprite", "car"), nullptr);
    EXPECT_EQ(probe->icon.get(), engine::Assets().Find("sprite", "car"));
}

// An error that comes of what changed since the first load (an operation's asset argument that
// was released) is reported at each load that meets it, and the running scene stays.
TEST_F(ContentLoaderTest, SceneThatLoadedOnceReportsWhatBreaksItLater) {
    testing_support::TempDir dir;
    std::ofstream(dir / "plays.json") << R"({"objects": [{"name": "A", "id": "a", "components": [
        {"type": "Probe"}, {"type": "Button",
         "fields": {"onClick": [{"target": "#a", "call": "Probe.PlayClip", "arg": "clip:made"}]}}]}]})";
    engine::ContentLoader(dir.path()).RegisterScene(5, "Plays", "plays.json");
    // The clip is made by hand because a load does not create the asset that an operation's
    // argument names; it reports it as missing. An asset named by a component's field, such as
    // Probe's icon, is created by the load.
    engine::Assets().Get("clip", "made");
    Load(5);
    ASSERT_NE(GameObject::Find("A"), nullptr);
    // Moving to scene 1 takes away the button whose argument used the clip, so the sweep can
    // release it.
    Load(1);
    engine::Assets().UnloadUnused();
    ASSERT_EQ(engine::Assets().Find("clip", "made"), nullptr);
    // Two failing loads in a row: the first failure must neither be kept as a result nor silence
    // the second.
    for (int load = 0; load < 2; ++load) {
        engine::LogCapture log;
        Load(5);
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find("plays.json: object \"A\", Button, field \"onClick\""),
                  std::string::npos)
            << log.errors()[0];
        EXPECT_NE(log.errors()[0].find("no clip \"made\" in the asset library"), std::string::npos)
            << log.errors()[0];
        // "Alive" belongs to scene 1, which must still be running after the failed load.
        EXPECT_NE(GameObject::Find("Alive"), nullptr);
    }
    // Making the clip again is enough for the scene to load; it is not registered a second time.
    // The press then shows that the argument reached the call.
    engine::Assets().Get("clip", "made");
    Load(5);
    GameObject* a = GameObject::Find("A");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->GetComponent<engine::Button>()->Press());
    EXPECT_EQ(a->GetComponent<Probe>()->calls, (std::vector<std::string>{"PlayClip(made)"}));
}

// A reference that a reader makes itself is found in a load after the first as in the first.
TEST_F(ContentLoaderTest, LoadingTheSceneAgainFindsReferencesThatAReaderMakes) {
    engine::Components().RegisterComponent<Pointer>();
    testing_support::TempDir dir;
    // The pointers stand before their targets, so each reference names an object further on in the
    // file. The reader's scratch value holds "#lid", "#box", "#cup" and "#lid" in turn at one
    // address: a loader that told references apart by address would give P2 the Lid. P4 repeats
    // P1's target after two others have been read.
    std::ofstream(dir / "points.json") << R"({"objects": [
        {"name": "P1", "components": [{"type": "Pointer", "fields": {"at": "lid"}}]},
        {"name": "P2", "components": [{"type": "Pointer", "fields": {"at": "box"}}]},
        {"name": "P3", "components": [{"type": "Pointer", "fields": {"at": "cup"}}]},
        {"name": "P4", "components": [{"type": "Pointer", "fields": {"at": "lid"}}]},
        {"id": "lid", "name": "Lid"}, {"id": "box", "name": "Box"}, {"id": "cup", "name": "Cup"}]})";
    engine::ContentLoader(dir.path()).RegisterScene(5, "Points", "points.json");
    const std::pair<const char*, const char*> expected[] = {
        {"P1", "Lid"}, {"P2", "Box"}, {"P3", "Cup"}, {"P4", "Lid"}};
    // The first load resolves the references from the file; the other two show that they are found
    // again, in the new objects.
    for (int load = 0; load < 3; ++load) {
        Load(5);
        for (const auto& [pointer, target] : expected) {
            GameObject* p = GameObject::Find(pointer);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetComponent<Pointer>()->at.target.get(), GameObject::Find(target))
                << pointer << " at load " << load;
        }
    }
}

// A scene loaded again (the city after every level) is built from what its first load read.
TEST_F(ContentLoaderTest, SceneFileIsReadAtItsFirstLoadOnly) {
    testing_support::TempDir dir;
    std::ofstream(dir / "once.json") << R"({"objects": [{"name": "First"}]})";
    engine::ContentLoader(dir.path()).RegisterScene(5, "Once", "once.json");
    Load(5);
    ASSERT_NE(GameObject::Find("First"), nullptr);
    std::filesystem::remove(dir / "once.json");
    engine::LogCapture log;
    Load(5);
    // If the second load failed, the old scene would stay and "First" would still be found, so the
    // empty log is what shows that the missing file was not needed.
    EXPECT_TRUE(log.errors().empty());
    EXPECT_NE(GameObject::Find("First"), nullptr);
}

// Only a file that parsed is kept: one that could not be read is read again at the next load.
TEST_F(ContentLoaderTest, SceneFileThatCouldNotBeReadIsReadAgain) {
    testing_support::TempDir dir;
    // The text breaks off inside the object, so it cannot be parsed.
    std::ofstream(dir / "late.json") << R"({"objects": [{"name": "Half")";
    engine::ContentLoader(dir.path()).RegisterScene(5, "Late", "late.json");
    Load(1);
    {
        engine::LogCapture log;
        Load(5);
        ASSERT_EQ(log.errors().size(), 1u);
    }
    // Opening the stream for writing empties the file first, so the whole text replaces the half
    // one. The scene is not registered again: index 5 reads the same path anew.
    std::ofstream(dir / "late.json") << R"({"objects": [{"name": "Whole"}]})";
    Load(5);
    EXPECT_NE(GameObject::Find("Whole"), nullptr);
}

// Loaders that share their parsed files read each file once: what one read, another builds from
// even after the file changed; a file that did not load is not kept, so the next loader reads it.
TEST_F(ContentLoaderTest, LoadersSharingParsedFilesReadEachFileOnce) {
    testing_support::TempDir dir;
    auto parsed = std::make_shared<engine::ParsedContent>();
    std::ofstream(dir / "scene.json") << R"({"objects": [{"name": "Read"}]})";
    std::ofstream(dir / "templates.json") << R"({"templates": [{"name": "Cone", "tag": "Read"}]})";
    std::ofstream(dir / "broken.json") << R"({"templates": [{"name": "Half")";
    {
        const engine::ContentLoader first(dir.path(), parsed);
        first.LoadTemplates("templates.json");
        first.RegisterScene(5, "Shared", "scene.json");
        Load(5);
        // LoadTemplates throws to its caller, whereas a scene that cannot load is reported in the
        // log.
        EXPECT_THROW(first.LoadTemplates("broken.json"), engine::ContentError);
    }
    // All three files change on disk now. "Read" in the checks below means the stored text was
    // used, and "Changed" or "X" would mean the file was read again.
    std::ofstream(dir / "scene.json", std::ios::trunc) << R"({"objects": [{"name": "Changed"}]})";
    std::ofstream(dir / "templates.json", std::ios::trunc)
        << R"({"templates": [{"name": "Cone", "tag": "X"}]})";
    std::ofstream(dir / "broken.json", std::ios::trunc) << R"({"templates": [{"name": "Whole"}]})";

    const engine::ContentLoader second(dir.path(), parsed);
    second.LoadTemplates("templates.json");
    EXPECT_EQ(world.engine().templates().Find("Cone")->tag, "Read");
    // The index and the scene's name differ from the first registration and the file is the same,
    // so the stored text is found by file.
    second.RegisterScene(6, "SharedAgain", "scene.json");
    Load(6);
    EXPECT_NE(GameObject::Find("Read"), nullptr);
    EXPECT_EQ(GameObject::Find("Changed"), nullptr);
    // The first loader failed on this file, so nothing was stored for it and the mended text is
    // read.
    second.LoadTemplates("broken.json");
    EXPECT_NE(world.engine().templates().Find("Whole"), nullptr);

    // A loader with a store of its own reads the files as they are now.
    engine::ContentLoader(dir.path()).LoadTemplates("templates.json");
    EXPECT_EQ(world.engine().templates().Find("Cone")->tag, "X");
}

// Follows each sort of reference through a copy: one to the template's own child is repointed to
// the copy's child, and one to another template, Barrel, stays as it is. The same holds for
// references inside the button's operations, both their target and their arguments.
TEST_F(ContentLoaderTest, TemplateCopyReferencesItsOwnChildrenAndKeepsOutsideReferences) {
    Load(1);
    const GameObject* crate = world.engine().templates().Find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->tag, "AddRigidbody");

    int templateListenerCalls = 0;
    // This listener is added by code to the template's button, while the button's other calls come
    // from the file. The copy takes over the calls from the file and not this one.
    crate->GetComponent<engine::Button>()->onClick.AddListener([&] { ++templateListenerCalls; });
    GameObject& copy = engine::Instantiate(*crate);
    world.Frame();
    auto* probe = copy.GetComponent<Probe>();
    engine::Transform* lid = copy.transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->other.get(), &lid->gameObject());
    EXPECT_EQ(probe->label.get(), lid->gameObject().GetComponent<engine::Text>());
    EXPECT_EQ(probe->prefab.get(), world.engine().templates().Find("Barrel"));

    // The copy's button calls the copy's child, not the template's.
    ASSERT_TRUE(copy.GetComponent<engine::Button>()->Press());
    auto* lidProbe = lid->gameObject().GetComponent<Probe>();
    // The calls are recorded in the order in which they ran. "Follow(Lid)" names an object that
    // both the template and the copy have, so the next check compares addresses.
    EXPECT_EQ(lidProbe->calls, (std::vector<std::string>{"SetCount(9)", "Follow(Lid)"}));
    EXPECT_EQ(lidProbe->followed.get(), &lid->gameObject()) << "a call's reference argument follows the copy";
    // The template's Lid recorded nothing, so the press did not reach through to the objects that
    // were copied.
    EXPECT_TRUE(crate->transform().Find("Lid")->gameObject().GetComponent<Probe>()->calls.empty());
    EXPECT_EQ(templateListenerCalls, 0) << "listeners added by code stay with their own control";
}

// One broken scene file and the texts its error must contain. `what` is also used as the test's
// name, so it must be unique and made of letters, digits and underscores, as GoogleTest requires.
struct BrokenCase {
    const char* what;
    const char* file;
    std::vector<std::string> mentions;  // besides the file's name
};

// GoogleTest finds this overload through the parameter's namespace and uses it in its messages;
// without it a failing case would be shown as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.what;
}

// Deriving from ContentLoaderTest gives each case the registered Probe and the manifest's scenes,
// so scene 1 can be the one that keeps running.
class BrokenSceneTest : public ContentLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, ReportsOneErrorAndKeepsTheRunningScene) {
    testing_support::TempDir dir;
    std::ofstream(dir / "broken.json") << GetParam().file;
    // Registering does not report the broken text; the error appears when the scene is loaded.
    engine::ContentLoader(dir.path()).RegisterScene(5, "Broken", "broken.json");
    // Scene 1 runs before the broken one is asked for, which gives the checks below something that
    // must survive.
    Load(1);
    ASSERT_NE(GameObject::Find("Alive"), nullptr);

    // Every load of the broken scene reports it the same way.
    std::string first;
    for (int load = 0; load < 2; ++load) {
        engine::LogCapture log;
        Load(5);
        // Exactly one error, even though the load has to abandon everything after the fault.
        // ASSERT stops here if there is none, since the next line reads the first.
        ASSERT_EQ(log.errors().size(), 1u);
        const std::string error = log.errors()[0];
        EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
        for (const std::string& m : GetParam().mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
        // The second report is compared with the first in full, so a failed load may not leave
        // anything behind that alters the next one.
        if (load == 0) first = error;
        EXPECT_EQ(error, first);
        EXPECT_NE(GameObject::Find("Alive"), nullptr);
        EXPECT_EQ(engine::Scenes().activeBuildIndex(), 1);
        // The broken files name their first object "A", so finding one would mean that part of the
        // scene was built.
        EXPECT_EQ(GameObject::Find("A"), nullptr);
    }
    // One more frame runs after the failures, so anything the abandoned loads left pending would
    // show itself here.
    world.Frame();
}

// The numeric cases sit just past a type's range, where a plain conversion could give a believable
// value. 4294967298 is 2^32 + 2 and would become 2 if cut to 32 bits; 4294967296 would become 0, a
// valid mood. -2147483649 is one below the smallest 32-bit integer, and 18446744073709551615 is
// 2^64 - 1, or -1 if read as signed. 1e39 fits a double but not a float. 3e633 fits neither, so it
// fails during parsing, and its case expects no object name. A nested object is named by its path,
// as in "A/B".
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{"SyntaxError", R"({"objects": [{"name": "A",, }]})", {"syntax error", "line 1"}},
        BrokenCase{"NotAnObjectList", R"({"objects": {"name": "A"}})", {"\"objects\""}},
        BrokenCase{"UnknownTopLevelKey", R"({"object": []})", {"\"object\""}},
        BrokenCase{"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})", {"\"A\"", "colour"}},
        BrokenCase{
            "UnknownComponentType",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
            {"\"A/B\"", "Nope"}},
        BrokenCase{
            "UnknownField",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"cuont": 1}}]}]})",
            {"\"A\"", "Probe", "cuont"}},
        BrokenCase{
            "WrongValueType",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": "three"}}]}]})",
            {"\"A\"", "Probe", "count", "expected a number"}},
        BrokenCase{"WrongTransformValue",
                   R"({"objects": [{"name": "A", "transform": {"localPosition": [1, 2]}}]})",
                   {"\"A\"", "Transform", "localPosition"}},
        BrokenCase{
            "DanglingObjectReference",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"other": "#ghost"}}]}]})",
            {"\"A\"", "other", "ghost"}},
        BrokenCase{
            "DanglingTemplateReference",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"prefab": "template:Nope"}}]}]})",
            {"\"A\"", "prefab", "Nope"}},
        BrokenCase{
            "ReferenceOfTheWrongType",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe", "fields": {"label": "#a"}}]}]})",
            {"\"A\"", "label", "type"}},
        BrokenCase{
            "UnknownAssetKind",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"icon": "picture:x"}}]}]})",
            {"\"A\"", "icon", "picture"}},
        BrokenCase{"RepeatedKey",
                   R"({"objects": [{"name": "A", "components": [], "active": false, "components": []}]})",
                   {"\"components\" written twice", "\"A\""}},
        BrokenCase{"DuplicateId",
                   R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
                   {"\"B\"", "\"x\""}},
        BrokenCase{
            "UnknownOperation",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.Jump"}]}}]}]})",
            {"\"A\"", "Button", "onClick", "Jump"}},
        BrokenCase{"TargetWithoutTheType",
                   R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.Go"}]}}]}]})",
                   {"\"A\"", "onClick", "has no Probe"}},
        BrokenCase{
            "ArgumentOfTheWrongKind",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.SetCount", "arg": "two"}]}}]}]})",
            {"\"A\"", "onClick", "SetCount", "whole number"}},
        BrokenCase{
            "MissingArgument",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.SetFlag"}]}}]}]})",
            {"\"A\"", "onClick", "needs an \"arg\""}},
        BrokenCase{
            "OneArgumentForTwo",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.Fade", "arg": 1}]}}]}]})",
            {"\"A\"", "onClick", "\"Probe.Fade\" takes a number and a number, not 1"}},
        BrokenCase{
            "ThreeArgumentsForTwo",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.Fade", "arg": [1, 2, 3]}]}}]}]})",
            {"\"A\"", "onClick", "not [1,2,3]"}},
        BrokenCase{
            "SecondArgumentOfTheWrongKind",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.Fade", "arg": [1, "slow"]}]}}]}]})",
            {"\"A\"", "onClick", "not \"slow\""}},
        BrokenCase{
            "EnumArgumentWithoutAName",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.SetMood", "arg": 2}]}}]}]})",
            {"\"A\"", "onClick", "takes a whole number from 0 to 1, not 2"}},
        BrokenCase{
            "ListForOneArgument",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.SetCount", "arg": [1]}]}}]}]})",
            {"\"A\"", "onClick", "takes a whole number, not [1]"}},
        BrokenCase{
            "ArgumentNamingAnAssetNotInTheLibrary",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.PlayClip", "arg": "clip:NoSuchTune"}]}}]}]})",
            {"\"A\"", "onClick", "no clip \"NoSuchTune\""}},
        BrokenCase{
            "ArgumentNamingAMissingObject",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.Follow", "arg": "#ghost"}]}}]}]})",
            {"\"A\"", "onClick", "Probe.Follow", "\"ghost\""}},
        BrokenCase{
            "ArgumentOfTheWrongReferenceType",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.ShowOn", "arg": ["#a", 1]}]}}]}]})",
            {"\"A\"", "onClick", "Probe.ShowOn", "type"}},
        BrokenCase{
            "TextWhereAReferenceIsWanted",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.PlayClip", "arg": 5}]}}]}]})",
            {"\"A\"", "onClick", "expected a reference"}},
        BrokenCase{"InstanceOfAnUnknownTemplate",
                   R"({"objects": [{"name": "A", "children": [{"instance": "template:Nope"}]}]})",
                   {"\"A\"", "Nope"}},
        BrokenCase{
            "NumberBeyondADouble",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"speed": 3e633}}]}]})",
            {"3e633"}},
        BrokenCase{
            "WholeNumberBeyondItsField",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 4294967298}}]}]})",
            {"\"A\"", "Probe", "count", "4294967298 is out of range"}},
        BrokenCase{
            "NegativeWholeNumberBeyondItsField",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": -2147483649}}]}]})",
            {"\"A\"", "count", "out of range"}},
        BrokenCase{
            "EnumNumberWithoutAName",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"mood": 2}}]}]})",
            {"\"A\"", "mood", "out of range (0 to 1)"}},
        BrokenCase{
            "EnumNumberBeyondItsType",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"mood": 4294967296}}]}]})",
            {"\"A\"", "mood", "out of range"}},
        BrokenCase{
            "FloatBeyondItsRange",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"speed": -1e39}}]}]})",
            {"\"A\"", "speed", "out of range"}},
        BrokenCase{
            "VectorPartBeyondAFloat",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"offset": [0, 1e39]}}]}]})",
            {"\"A\"", "offset", "y: 1e+39 is out of range"}},
        BrokenCase{"TransformBeyondAFloat",
                   R"({"objects": [{"name": "A", "transform": {"localPosition": [1e300, 0, 0]}}]})",
                   {"\"A\"", "localPosition", "out of range"}},
        BrokenCase{
            "ArgumentBeyondAWholeNumber",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.SetCount", "arg": 18446744073709551615}]}}]}]})",
            {"\"A\"", "onClick", "18446744073709551615 is out of range"}},
        BrokenCase{
            "ArgumentBeyondAFloat",
            R"({"objects": [{"name": "A", "id": "a", "components": [{"type": "Probe"}, {"type": "Button",
                      "fields": {"onClick": [{"target": "#a", "call": "Probe.SetSpeed", "arg": 1e39}]}}]}]})",
            {"\"A\"", "onClick", "out of range"}},
        BrokenCase{
            "EnabledOnAPlainComponent",
            R"({"objects": [{"name": "A", "components": [{"type": "RectTransform", "enabled": false}]}]})",
            {"\"A\"", "RectTransform", "enabled"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ContentLoaderTest, MissingSceneFileIsReportedAndTheSceneStays) {
    // A name longer than the file system allows cannot name a file either.
    for (const std::string& file :
         {std::string("no-such-scene.json"), std::string(300, 'n') + ".json", std::string("data")}) {
        // The folder is the one above the data folder, so the third name, "data", is there but is
        // a directory. Registering under index 6 again replaces the entry from the turn before,
        // and it does not fail for a missing file.
        engine::ContentLoader(CITYDRIVE_SOURCE_DIR "/tests/engine/scene").RegisterScene(6, "Missing", file);
        // Scene 1 is loaded afresh in each turn and before the capture opens, so the log holds
        // just what loading scene 6 writes.
        Load(1);
        engine::LogCapture log;
        Load(6);
        ASSERT_EQ(log.errors().size(), 1u) << file;
        EXPECT_NE(log.errors()[0].find(file + ": cannot be read"), std::string::npos) << log.errors()[0];
        EXPECT_NE(GameObject::Find("Alive"), nullptr);
    }
}

// The file's first template is sound and its second is not, since `speed` takes a number and gets
// true. Barrel keeping its old tag shows that no template is put in the library until the whole
// file has been read.
TEST_F(ContentLoaderTest, BrokenTemplateFileLeavesTheLibraryAsItWas) {
    testing_support::TempDir dir;
    std::ofstream(dir / "bad.json") << R"({"templates": [
        {"name": "Barrel", "tag": "Replaced"},
        {"name": "Crate", "components": [{"type": "Probe", "fields": {"speed": true}}]}]})";
    engine::ContentLoader loader(dir.path());
    try {
        loader.LoadTemplates("bad.json");
        // FAIL returns from the test instead of throwing, so the handler below does not swallow
        // it.
        FAIL() << "a broken template file loads";
    } catch (const engine::ContentError& e) {
        const std::string error = e.what();
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find("\"Crate\""), std::string::npos) << error;
        EXPECT_NE(error.find("speed"), std::string::npos) << error;
    }
    EXPECT_EQ(world.engine().templates().Find("Barrel")->tag, "TNT");
    // The Crate that came with the manifest still has its count of 7; the broken one did not
    // replace it.
    EXPECT_EQ(world.engine().templates().Find("Crate")->GetComponent<Probe>()->count, 7);
}

TEST_F(ContentLoaderTest, BrokenTemplateFilesAreRefused) {
    const struct {
        const char* what;
        const char* file;
        const char* mention;
    } cases[] = {
        {"a reference into another template",
         R"({"templates": [{"name": "A", "children": [{"name": "Child", "id": "c"}]},
            {"name": "B", "components": [{"type": "Probe", "fields": {"other": "#c"}}]}]})",
         "another template"},
        {"two templates of one name", R"({"templates": [{"name": "A"}, {"name": "A"}]})", "same name"},
        {"a template without a name", R"({"templates": [{"tag": "X"}]})", "needs a \"name\""},
    };
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        // The same file is rewritten for each case. Each turn also makes a new loader with a store
        // of its own, so text from an earlier case cannot be reused.
        std::ofstream(dir / "t.json") << c.file;
        try {
            engine::ContentLoader(dir.path()).LoadTemplates("t.json");
            // Unlike FAIL, this records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << c.what << " loads";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << c.what << ": " << e.what();
        }
        // In the first two cases a template "A" stands first in the file and has no fault in
        // itself, yet it must not reach the library.
        EXPECT_EQ(world.engine().templates().Find("A"), nullptr) << c.what;
    }
}

// A manifest is checked when it is read: a scene file that cannot be read is refused at once,
// where RegisterScene leaves that to the load. 4294967296 is 2^32, which would become 0 if cut to
// 32 bits and so take the place of scene 0.
TEST_F(ContentLoaderTest, ManifestNamesOnlyScenesThatExistAtIndicesThatFit) {
    const std::string tooLong = std::string(300, 'g') + ".json";
    const struct {
        const char* what;
        std::string manifest;
        std::string mention;
    } cases[] = {
        {"a missing file", R"({"scenes": [{"index": 4, "name": "Gone", "file": "gone.json"}]})",
         "gone.json: cannot be read"},
        {"a file name too long for the file system",
         R"({"scenes": [{"index": 4, "name": "Gone", "file": ")" + tooLong + R"("}]})",
         tooLong + ": cannot be read"},
        {"an index beyond 32 bits",
         R"({"scenes": [{"index": 4294967296, "name": "Big", "file": "ok.json"}]})",
         "manifest.json: scene \"index\": 4294967296 is out of range"},
    };
    testing_support::TempDir dir;
    // This file exists, so in the case that names it the index is the one thing wrong.
    std::ofstream(dir / "ok.json") << R"({"objects": []})";
    for (const auto& c : cases) {
        std::ofstream(dir / "manifest.json") << c.manifest;
        try {
            engine::ContentLoader(dir.path()).LoadManifest("manifest.json");
            ADD_FAILURE() << c.what << " loads";
        } catch (const engine::ContentError& e) {
            // The expected texts also differ in which file they blame: the scene's file when that
            // cannot be read, the manifest when the index does not fit.
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Index 4 is the one the first two manifests ask for; a refused manifest must not register it.
    EXPECT_FALSE(engine::Scenes().IsRegistered(4));
    Load(0);
    EXPECT_NE(GameObject::Find("Root"), nullptr) << "scene 0 is still the one registered before";
}

TEST_F(ContentLoaderTest, RefusesFilesOutsideTheContentFolder) {
    // These are a step up, an absolute path, a path that goes down one folder and up two and so
    // ends outside, and an empty name. Each is refused with an exception.
    for (const char* file : {"../templates.json", "/etc/passwd", "data/../../x.json", ""}) {
        EXPECT_THROW(data.LoadTemplates(file), engine::ContentError) << file;
    }
}

TEST_F(ContentLoaderTest, AssetFileDescribesAssetsWithoutBreakingReferences) {
    // Loading the scene creates the "car" sprite before any file describes it, so the asset file
    // below meets an asset that is already in use.
    Load(0);
    engine::Ref<engine::Sprite> car = GameObject::Find("Root")->GetComponent<Probe>()->icon;
    ASSERT_TRUE(car);
    testing_support::TempDir dir;
    std::ofstream(dir / "assets.json") << R"({"assets": {
        "sprite": [{"name": "car", "size": [64, 32]}],
        "clip": [{"name": "click", "length": 0.25}]}})";
    engine::ContentLoader(dir.path()).LoadAssets("assets.json");
    // The reference was taken before the asset file was read. That it still holds and shows the
    // new size means the description was written into the existing sprite, not into a replacement.
    ASSERT_TRUE(car);
    EXPECT_EQ(car->size, engine::Vector2(64, 32));
    EXPECT_FLOAT_EQ(engine::Assets().Get<engine::AudioClip>("click").length, 0.25f);

    std::ofstream(dir / "bad.json") << R"({"assets": {
        "sprite": [{"name": "car", "size": [1, 1]}],
        "clip": [{"name": "click", "length": "long"}]}})";
    // The sprite's entry comes first and is valid, and the fault is in the clip's length. A size
    // still at 64 by 32 shows that the whole file is checked before any of it is applied.
    EXPECT_THROW(engine::ContentLoader(dir.path()).LoadAssets("bad.json"), engine::ContentError);
    EXPECT_EQ(car->size, engine::Vector2(64, 32)) << "a broken asset file changes nothing";

    // A released asset comes back with its description, not its defaults.
    engine::Scenes().LoadScene(1);
    world.Frame();
    // With scene 0 gone, neither the sprite nor the clip has an object that uses it; the local
    // `car` does not count as a user.
    engine::Assets().UnloadUnused();
    EXPECT_FALSE(car);
    // This has to come before the next line, because Get makes the clip again. The 0.25 it then
    // has comes from the description, which the library kept when it released the clip.
    EXPECT_EQ(engine::Assets().Find("clip", "click"), nullptr);
    EXPECT_FLOAT_EQ(engine::Assets().Get<engine::AudioClip>("click").length, 0.25f);
    // The sprite comes back by the other way, through a scene's field instead of a direct Get, and
    // must have its described size there too.
    Load(0);
    EXPECT_EQ(GameObject::Find("Root")->GetComponent<Probe>()->icon->size, engine::Vector2(64, 32));
}

}  // namespace
