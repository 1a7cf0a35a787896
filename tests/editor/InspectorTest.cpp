// The inspector driven through real UI frames: text limits, the clamped field of view, the
// component menu, the way into the animation editor and selections that went stale.
#include <string>
#include <vector>

#include "EditorUiFixture.h"

namespace {

using namespace Lmf;

// Drives the editor's panels with simulated clicks, drags and typing, then checks the components,
// editor state and drawn text that result. A test selects an entity through SelectNew, turns a
// path of labels into a screen position with Find, acts on it, and calls ClickAway to end the edit
// before reading the value or going on. A component added after SelectNew needs another Frame
// before its fields can be found. Scene, environment and state belong to the fixture, so the steps
// of one test build on each other. InspectorParamsTest adds the steps for a script's parameter
// list.
class InspectorTest : public LmfTest::EditorUiFixture {
protected:
    EntityHandle SelectNew(const std::string& tag)
    {
        const EntityHandle entity = scene.create();
        scene.emplace<TagComponent>(entity, tag);
        state.selectedEntity = entity;
        Frame();
        return entity;
    }
    // The labels form a path from the outer section to the field, such as Camera then FOV. The
    // result is empty when the item is not there, which one test relies on, so callers check it
    // before use.
    std::optional<ImVec2> Find(std::initializer_list<const char*> labels)
    {
        return FindItem("Inspector", ItemId("Inspector", labels));
    }
    // A click on an empty part of the hierarchy, which ends any edit or open popup.
    void ClickAway()
    {
        const ImRect area = Window("Hierarchy")->InnerRect;
        Click(ImVec2(area.Min.x + 10.0f, area.Max.y - 10.0f));
    }
    // The last entry is the innermost popup. ImGui fills in its window only when the popup is
    // first drawn, so a Frame belongs between the click that opens it and this call.
    ImGuiWindow* OpenPopup() const
    {
        return GImGui->OpenPopupStack.empty() ? nullptr : GImGui->OpenPopupStack.back().Window;
    }
};

// While a field is active ImGui keeps its text in a buffer of its own, apart from the tag. This
// reads that buffer, and returns a marker that matches no expected tag when the field of that id
// is not the active one.
std::string ActiveText(ImGuiID id)
{
    const ImGuiInputTextState* edit = ImGui::GetInputTextState(id);
    if (!edit)
        return "<not being edited>";
    std::string text;
    // The buffer holds wide characters; narrowing them is exact for ASCII, which is all these
    // tests use.
    for (int i = 0; i < edit->CurLenW; ++i)
        text += static_cast<char>(edit->TextW[i]);
    return text;
}

TEST_F(InspectorTest, LongTagShowsItsFirst255CharactersAndAnEditStoresThemWithTheEdit)
{
    std::string longTag;
    // Neighbouring letters differ, so a character lost at either end shows up in the comparison.
    for (int i = 0; i < 300; ++i)
        longTag += static_cast<char>('a' + i % 26);
    // Of the 300 letters the field shows indexes 0 to 254. Backspace at the end leaves 0 to 253
    // and Delete at the start leaves 1 to 254, so both store 254 characters and the unseen tail
    // goes with the edit. A refused letter is no edit, so all 300 stay.
    const struct {
        const char* what;
        std::string tag;
        std::vector<ImGuiKey> keys;
        const char* typed;
        std::string stored;
    } cases[] = {
        {"backspace at the end", longTag, {ImGuiKey_End, ImGuiKey_Backspace}, "", longTag.substr(0, 254)},
        {"delete at the start", longTag, {ImGuiKey_Home, ImGuiKey_Delete}, "", longTag.substr(1, 254)},
        // The shown text fills the field, so a typed letter is refused and nothing is lost.
        {"typing into the full field", longTag, {ImGuiKey_End}, "Z", longTag},
        {"typing after a short tag", "Crate", {ImGuiKey_End}, "Z7", "CrateZ7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EntityHandle entity = SelectNew(c.tag);
        const auto field = Find({"Tag"});
        ASSERT_TRUE(field);
        Click(*field);
        // Checks what the field shows; the tag itself is still whole at this point.
        EXPECT_EQ(ActiveText(ItemId("Inspector", {"Tag"})), c.tag.substr(0, 255));
        for (const ImGuiKey key : c.keys)
            PressKey(key);
        if (*c.typed)
            Type(c.typed);
        // Leaving the field ends the edit, and the next case starts with no field active.
        ClickAway();
        EXPECT_EQ(scene.get<TagComponent>(entity).tag, c.stored);
    }
}

TEST_F(InspectorTest, FieldOfViewStaysWithinItsRangeWhenDraggedOrTyped)
{
    // Values beyond the range end at its limits, 500 at 150 and 2 at 10, while "nan" leaves the 45
    // that each case starts from.
    const struct {
        const char* what;
        float dragBy; // pixels; 0 types instead
        const char* typed;
        float fov;
    } cases[] = {
        {"dragged far right", 400.0f, "", 150.0f}, {"dragged far left", -400.0f, "", 10.0f},
        {"typed above", 0.0f, "500", 150.0f},      {"typed below", 0.0f, "2", 10.0f},
        {"typed inside", 0.0f, "90", 90.0f},       {"typed not a number", 0.0f, "nan", 45.0f},
    };
    const EntityHandle entity = SelectNew("Camera");
    // The reference is used through the whole loop, during which no component is added or removed.
    CameraComponent& camera = scene.emplace<CameraComponent>(entity);
    Frame();
    const auto fov = Find({"Camera", "FOV"});
    ASSERT_TRUE(fov);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting each case from 45 keeps its result independent of the case before.
        camera.fov = 45.0f;
        if (c.dragBy != 0.0f) {
            Drag(*fov, ImVec2(fov->x + c.dragBy, fov->y));
        } else {
            TypeIntoField(*fov, c.typed);
        }
        EXPECT_FLOAT_EQ(camera.fov, c.fov);
        ClickAway(); // so the next press on the field is not a double click
    }
}

// Text that reads as infinity or NaN would block every later save; the field keeps its value.
// (The field of view clamps infinity to its range; its NaN case is with its range test.)
TEST_F(InspectorTest, TypedNumbersThatAreNotFiniteLeaveTheFieldAsItWas)
{
    const EntityHandle entity = SelectNew("Lamp");
    PointLightComponent& light = scene.emplace<PointLightComponent>(entity);
    Frame();
    const int first = 0; // the first of the three fields, pushed as an integer id
    // Each row pairs a field's position with a pointer to the live value behind it, so one loop
    // serves components and environment alike. The parts of "Sun Dir" have integer ids, hence the
    // hash of 0 seeded with the id of the whole field.
    const struct {
        const char* field;
        std::optional<ImVec2> at;
        float* value;
    } fields[] = {
        {"Light Intensity", Find({"Light", "Intensity"}), &light.intensity},
        {"Light Radius", Find({"Light", "Radius"}), &light.radius},
        {"Settings Sun Dir x", FindItem("Settings", ImHashData(&first, sizeof first, ItemId("Settings", {"Sun Dir"}))),
         &environment.sunDir.x},
    };
    // A float ends near 3.4e38, so 1e39 reads as infinity and the 20 set beforehand stays. The
    // last entry, 12.5, proves that the same field does take a finite number.
    const struct {
        const char* typed;
        bool kept;
    } entries[] = {{"inf", true}, {"nan", true}, {"1e39", true}, {"-1e39", true}, {"12.5", false}};
    for (const auto& f : fields) {
        ASSERT_TRUE(f.at) << f.field;
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(f.field) + " typed " + e.typed);
            *f.value = 20.0f;
            TypeIntoField(*f.at, e.typed);
            EXPECT_EQ(*f.value, e.kept ? 20.0f : 12.5f);
            ClickAway();
        }
    }
}

// "Ambient" is saved in the environment file, which cannot hold infinity or NaN. The field
// takes only digits, signs, operators and exponents (so "nan" and "inf" come to nothing), and a
// number too large for a float reads as infinity, which the clamp takes to an end of the range.
TEST_F(InspectorTest, AmbientTypedStaysFiniteAndWithinItsRange)
{
    const struct {
        const char* typed;
        float ambient;
    } cases[] = {{"nan", 0.3f}, {"inf", 0.3f}, {"1e39", 1.0f}, {"-1e39", 0.0f}, {"7", 1.0f}, {"0.25", 0.25f}};
    const auto ambient = FindItem("Settings", ItemId("Settings", {"Ambient"}));
    ASSERT_TRUE(ambient);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed ") + c.typed);
        // A value inside the range and equal to neither end, so an untouched field can be told
        // from a clamped one.
        environment.ambientStrength = 0.3f;
        TypeIntoField(*ambient, c.typed);
        EXPECT_EQ(environment.ambientStrength, c.ambient);
        ClickAway();
    }
}

TEST_F(InspectorTest, AddComponentOffersOnlyTheMissingOnesInOrder)
{
    // Each case attaches its components to a fresh entity, so nothing carries over from the case
    // before. The expected text starts every entry with a line break; with all five present the
    // menu still opens, but empty.
    const struct {
        const char* what;
        void (*attach)(Scene&, EntityHandle);
        const char* offered; // the popup's text, blanks left out
    } cases[] = {
        {"none present", [](Scene&, EntityHandle) {}, "\nCamera\nPointLight\nRigidBody\nBoxCollider\nScript"},
        {"camera and script present",
         [](Scene& s, EntityHandle e) {
             s.emplace<CameraComponent>(e);
             s.emplace<ScriptComponent>(e);
         },
         "\nPointLight\nRigidBody\nBoxCollider"},
        {"all five present",
         [](Scene& s, EntityHandle e) {
             s.emplace<CameraComponent>(e);
             s.emplace<PointLightComponent>(e);
             s.emplace<RigidBodyComponent>(e);
             s.emplace<BoxColliderComponent>(e);
             s.emplace<ScriptComponent>(e);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EntityHandle entity = SelectNew("Box");
        c.attach(scene, entity);
        // The sections just attached must be laid out first, or the scroll below would be limited
        // by the old, shorter content.
        Frame();
        // With every section open the button is below the fold: scrolled to, as a user would.
        ImGui::SetScrollY(Window("Inspector"), 1e6f); // clamped to the end when the frame applies it
        // Applies the scroll, so that the button is found at its new place.
        Frame();
        const auto add = Find({"Add Component"});
        ASSERT_TRUE(add);
        Click(*add);
        // Draws the popup the click opened, which gives it a window whose text can be read.
        Frame();
        ASSERT_TRUE(ImGui::IsPopupOpen(ItemId("Inspector", {"AddComp"}), ImGuiPopupFlags_None));
        EXPECT_EQ(DrawnText(OpenPopup()->Name), c.offered);
        ClickAway();
    }
}

TEST_F(InspectorTest, ChoosingAComponentAttachesItsDefaultsAndClosesTheMenu)
{
    const EntityHandle entity = SelectNew("Crate");
    const auto add = Find({"Add Component"});
    ASSERT_TRUE(add);
    Click(*add);
    Frame();
    ImGuiWindow* popup = OpenPopup();
    ASSERT_TRUE(popup);
    // A popup is a window of its own, so the item's id is its label hashed with the popup's id as
    // seed, not a path under "Inspector".
    const auto rigidBody = FindItem(popup->Name, ImHashStr("RigidBody", 0, popup->ID));
    ASSERT_TRUE(rigidBody);
    Click(*rigidBody);

    ASSERT_TRUE(scene.all_of<RigidBodyComponent>(entity));
    const RigidBodyComponent& body = scene.get<RigidBodyComponent>(entity);
    EXPECT_TRUE(body.useGravity);
    EXPECT_FALSE(body.isStatic);
    EXPECT_EQ(body.velocity, glm::vec3(0.0f));
    // The other four stay absent, so the click reached one menu entry and no neighbour.
    EXPECT_FALSE(scene.all_of<CameraComponent>(entity));
    EXPECT_FALSE(scene.all_of<PointLightComponent>(entity));
    EXPECT_FALSE(scene.all_of<BoxColliderComponent>(entity));
    EXPECT_FALSE(scene.all_of<ScriptComponent>(entity));
    EXPECT_FALSE(ImGui::IsPopupOpen(ItemId("Inspector", {"AddComp"}), ImGuiPopupFlags_None));
    // The new section is read from a frame that starts after the component was attached.
    Frame();
    EXPECT_NE(DrawnText("Inspector").find("\nRigidBody\nUseGravity\nIsStatic"), std::string::npos);
}

TEST_F(InspectorTest, AnimationEditorButtonNeedsImportedAnimationsAndRetargetsTheEditor)
{
    const EntityHandle other = SelectNew("Other");
    const EntityHandle plain = SelectNew("Plain");
    // A mesh with a path but no animation names: the mesh section alone does not bring the button.
    scene.emplace<MeshComponent>(plain).path = "assets/models/crate.obj";
    Frame();
    EXPECT_FALSE(Find({"Mesh", "OUVRIR ANIMATION EDITOR"}));
    EXPECT_EQ(DrawnText("Inspector").find("OUVRIR"), std::string::npos);

    // The editor starts out open on another entity, so the first click can pass only by changing
    // its target. The second click, after the editor is closed, can pass only by opening it.
    const EntityHandle animated = SelectNew("Walker");
    scene.emplace<MeshComponent>(animated).animationNames = {"Idle", "Run"};
    state.showAnimationEditor = true; // already open on another entity
    state.animationEntity = other;
    Frame();
    const auto button = Find({"Mesh", "OUVRIR ANIMATION EDITOR"});
    ASSERT_TRUE(button);
    Click(*button);
    EXPECT_TRUE(state.showAnimationEditor);
    EXPECT_EQ(state.animationEntity, animated);

    state.showAnimationEditor = false;
    Click(*button);
    EXPECT_TRUE(state.showAnimationEditor);
    EXPECT_EQ(state.animationEntity, animated);
}

TEST_F(InspectorTest, EntityWithOnlyATagShowsTheTagFieldAndAddComponent)
{
    SelectNew("Lonely");
    // Compares the whole text, so a section drawn for a missing component would fail here. The
    // field's content and its label share a line, and blanks are dropped, hence "LonelyTag".
    EXPECT_EQ(DrawnText("Inspector"), "\nInspector\nLonelyTag\nAddComponent");
    EXPECT_TRUE(Find({"Tag"}));
    EXPECT_TRUE(Find({"Add Component"}));
}

TEST_F(InspectorTest, EntityWithoutATagShowsNoTagField)
{
    state.selectedEntity = scene.create();
    // The transform gives the panel something to draw; finding it below shows that the tag field
    // is missing from a drawn entity, not from an empty panel.
    scene.emplace<TransformComponent>(state.selectedEntity);
    Frame();
    EXPECT_EQ(DrawnText("Inspector").find("Tag"), std::string::npos);
    EXPECT_NE(DrawnText("Inspector").find("\nTransform"), std::string::npos);
}

TEST_F(InspectorTest, SelectionHeldAcrossASceneClearShowsNothing)
{
    const EntityHandle entity = SelectNew("Gone");
    scene.emplace<CameraComponent>(entity);
    Frame();
    // Proves the entity was drawn before the clear, so the empty panel afterwards means something.
    ASSERT_NE(DrawnText("Inspector").find("Gone"), std::string::npos);

    scene.clear();
    Frame();
    EXPECT_EQ(DrawnText("Inspector"), "\nInspector");
    // The freed slot is reused by the next entity, which the old handle must not reach.
    const EntityHandle reused = scene.create();
    scene.emplace<TagComponent>(reused, "Newcomer");
    Frame();
    // The stale handle stays selected. The panel is empty because the handle no longer matches an
    // entity, not because the selection was reset.
    EXPECT_EQ(state.selectedEntity, entity);
    EXPECT_EQ(DrawnText("Inspector"), "\nInspector");
}

} // namespace

namespace {

using namespace Lmf;

class InspectorParamsTest : public InspectorTest {
protected:
    // Reads the live component, so entity must already be set and hold a script.
    const ScriptParams& Params() { return scene.get<ScriptComponent>(entity).params; }
    // Types name into the new parameter's field and presses the button of a kind.
    void Add(const char* name, const char* button)
    {
        // Starts from an empty field, whatever the previous call left in it, such as a refused
        // name.
        state.paramName[0] = '\0';
        const auto field = Find({"Script", "Params", "##NewParam"});
        ASSERT_TRUE(field);
        Click(*field);
        Type(name);
        const auto add = FindItemAcross("Inspector", ItemId("Inspector", {"Script", "Params", button}));
        ASSERT_TRUE(add);
        Click(*add);
        // Draws the result, the new parameter's row or the refusal message, before the caller
        // looks for it.
        Frame();
    }
    // Opens a parameter's menu with a right click on its field; the menu's window.
    ImGuiWindow* Menu(const char* name)
    {
        // The name appears twice because the row has an id scope of that name and the field inside
        // it carries the name again.
        const auto field = Find({"Script", "Params", name, name});
        if (!field)
            return nullptr;
        RightClick(*field);
        Frame();
        return OpenPopup();
    }
    void TypeNewName(ImGuiWindow* menu, const char* name)
    {
        const auto rename = FindItem(menu->Name, ImHashStr("Rename", 0, menu->ID));
        ASSERT_TRUE(rename);
        Click(*rename);
        PressKey(ImGuiKey_End);
        // Ten presses empty a name of up to ten characters; "speed" and "title" need five, and the
        // rest find nothing to delete. A longer name would keep its beginning.
        for (int i = 0; i < 10; ++i)
            PressKey(ImGuiKey_Backspace);
        Type(name);
        PressKey(ImGuiKey_Enter);
        Frame();
    }

    // Set by the test before it calls any of the helpers.
    EntityHandle entity = kNullEntity;
};

TEST_F(InspectorParamsTest, ParametersAreAddedEditedRenamedAndRemovedOneStepEachAndBadNamesAreRefused)
{
    entity = SelectNew("Enemy");
    scene.emplace<ScriptComponent>(entity, "enemy.lua");
    Frame();

    Add("speed", "+Number");
    EXPECT_EQ(Params(), (ScriptParams{{"speed", 0.0f}}));
    EXPECT_EQ(state.history.UndoName(), "Add Parameter to \"Enemy\"");
    // One name for each reason to refuse: already taken, starting with a digit, holding a blank,
    // and a reserved word of Lua.
    for (const char* refused : {"speed", "2fast", "top speed", "end"}) {
        SCOPED_TRACE(refused);
        Add(refused, "+Text");
        EXPECT_EQ(Params().size(), 1u);
    }
    // The last refusal in the loop had another reason, so the taken name is tried again to bring
    // up its own message.
    Add("speed", "+Text");
    EXPECT_NE(DrawnText("Inspector").find("Thereisaparameterofthatname"), std::string::npos);
    Add("title", "+Text");
    Add("on", "+Bool");
    EXPECT_EQ(Params(), (ScriptParams{{"speed", 0.0f}, {"title", std::string()}, {"on", false}}));
    // Speed, title and on are one step each; the refused names recorded none.
    EXPECT_EQ(state.history.UndoCount(), 3u);

    const auto speed = Find({"Script", "Params", "speed", "speed"});
    ASSERT_TRUE(speed);
    TypeIntoField(*speed, "2.5");
    // Ends the edit, so that the typed number counts as one step.
    ClickAway();
    EXPECT_EQ(Params().at("speed"), ScriptParamValue(2.5f));
    EXPECT_EQ(state.history.UndoCount(), 4u);
    EXPECT_EQ(state.history.UndoName(), "Edit speed of \"Enemy\"");

    ImGuiWindow* menu = Menu("speed");
    ASSERT_TRUE(menu);
    TypeNewName(menu, "title"); // taken: refused, and the menu stays
    EXPECT_TRUE(Params().contains("speed"));
    // The same window is still open, so the next name can be typed without another right click.
    ASSERT_EQ(OpenPopup(), menu);
    TypeNewName(menu, "pace");
    EXPECT_EQ(Params(), (ScriptParams{{"pace", 2.5f}, {"title", std::string()}, {"on", false}}));
    EXPECT_EQ(state.history.UndoName(), "Rename Parameter of \"Enemy\"");
    // Three additions, one edit and one rename make five; the refused rename added nothing.
    EXPECT_EQ(state.history.UndoCount(), 5u);

    // The field now goes by its new name, so its menu has to be looked up under "pace".
    menu = Menu("pace");
    ASSERT_TRUE(menu);
    const auto remove = FindItem(menu->Name, ImHashStr("Remove Parameter", 0, menu->ID));
    ASSERT_TRUE(remove);
    Click(*remove);
    EXPECT_EQ(Params(), (ScriptParams{{"title", std::string()}, {"on", false}}));
    EXPECT_EQ(state.history.UndoName(), "Remove Parameter from \"Enemy\"");

    // The first undo brings back the removed parameter with its value, the second takes back the
    // rename and keeps the 2.5.
    state.Undo(scene, environment);
    EXPECT_EQ(Params().at("pace"), ScriptParamValue(2.5f));
    state.Undo(scene, environment);
    EXPECT_EQ(Params().at("speed"), ScriptParamValue(2.5f));
    EXPECT_FALSE(Params().contains("pace"));
}

} // namespace
