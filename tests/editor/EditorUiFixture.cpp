/*
 * Drives the editor's panels through complete ImGui frames, with the context, display size and
 * clock set by hand. Input helpers change the fixture's mouse state or ImGui's IO and then run
 * frames, since ImGui notices input only at the start of a frame. Larger gestures are built from
 * smaller ones: a payload drop is a drag, which is mouse moves between a press and a release.
 * Lookups work on what was drawn, finding items by hovering over them and text by reading back
 * vertices.
 */
#include "EditorUiFixture.h"

#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "editor/PathPayload.h"

namespace LmfTest {

void EditorUiFixture::SetUp()
{
    ImGui::CreateContext();
    ImGui::StyleColorsDark();
    ImGuiIO& io = ImGui::GetIO();
    // Without an ini file, no window layout carries over from one test to the next.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1600.0f, 900.0f);
    // Time advances by frames, not by the real clock: a second Click at the same spot presses 3
    // frames, 0.05 s, later, which ImGui takes for a double click.
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Asking for the pixels builds the font atlas, which NewFrame needs; the pixels themselves are
    // not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    camera.view = glm::lookAt(glm::vec3(0.0f, 2.0f, 10.0f), glm::vec3(0.0f, 2.0f, 9.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    Frame();
}

void EditorUiFixture::TearDown() { ImGui::DestroyContext(); }

void EditorUiFixture::Frame()
{
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = mouseDown;
    // The scene pass keeps the editor camera's aspect in line with the image.
    camera.projection = glm::perspective(glm::radians(45.0f), viewportSize.x / std::max(1.0f, viewportSize.y), 0.1f,
                                         1000.0f);
    ImGui::NewFrame();
    const Lmf::UiRequests requests = state.DrawPanels(scene, camera, environment, 1, 0, &viewportSize, playView,
                                                      sceneState);
    if (requests.menu != Lmf::MenuCommand::None)
        menuCommands.push_back(requests.menu);
    // Applied after the panels are drawn, so they show the new mode from the next frame on.
    if (requests.switchPlayMode)
        Lmf::SwitchPlayMode(sceneState, playRecord, scene, environment, state);
    if (extraWindows)
        extraWindows();
    ImGui::Render();
}

void EditorUiFixture::MoveMouse(ImVec2 to)
{
    mouse = to;
    Frame();
}

void EditorUiFixture::Press()
{
    mouseDown = true;
    Frame();
}

void EditorUiFixture::Release()
{
    mouseDown = false;
    Frame();
}

void EditorUiFixture::RightClick(ImVec2 at)
{
    MoveMouse(at);
    // Set in the IO directly, because Frame overwrites only the left button's state.
    ImGui::GetIO().MouseDown[1] = true;
    Frame();
    ImGui::GetIO().MouseDown[1] = false;
    Frame();
}

void EditorUiFixture::Click(ImVec2 at)
{
    MoveMouse(at);
    Press();
    Release();
}

void EditorUiFixture::Drag(ImVec2 from, ImVec2 to)
{
    MoveMouse(from);
    Press();
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i)
        MoveMouse(ImVec2(from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps));
    // ImGui delivers a payload on release only to a target that accepted it in the frame before,
    // so the mouse rests here with the button still down.
    Frame();
    Release();
    Frame();
}

void EditorUiFixture::DropPath(const std::string& path, ImVec2 to)
{
    DropPayload([&path] { Lmf::SetPathPayload(path); }, to);
}

void EditorUiFixture::DropPayload(const std::function<void()>& setPayload, ImVec2 to)
{
    const ImVec2 sourcePosition(700.0f, 420.0f);
    // Holds setPayload by reference, so it must be cleared before this function returns.
    extraWindows = [&setPayload, sourcePosition] {
        ImGui::SetNextWindowPos(sourcePosition);
        ImGui::SetNextWindowSize(ImVec2(60.0f, 40.0f));
        ImGui::Begin("##test source", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::Button("drag me", ImVec2(40.0f, 20.0f));
        if (ImGui::BeginDragDropSource()) {
            setPayload();
            ImGui::EndDragDropSource();
        }
        ImGui::End();
    };
    Frame();
    // With ImGui's default padding of 8 the button covers x 708 to 748 and y 428 to 448, so the
    // press at (720, 435) hits it.
    Drag(ImVec2(sourcePosition.x + 20.0f, sourcePosition.y + 15.0f), to);
    extraWindows = nullptr;
    Frame();
}

void EditorUiFixture::CtrlClick(ImVec2 at)
{
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = true;
    Click(at);
    io.KeyCtrl = false;
}

void EditorUiFixture::PressKey(ImGuiKey key)
{
    ImGuiIO& io = ImGui::GetIO();
    // Maps the key to its own index, so that KeysDown can be indexed by the ImGuiKey.
    io.KeyMap[key] = key;
    io.KeysDown[key] = true;
    Frame();
    io.KeysDown[key] = false;
    Frame();
}

void EditorUiFixture::Type(const char* text)
{
    ImGui::GetIO().AddInputCharactersUTF8(text);
    Frame();
}

// Control+click turns a drag field into a text input with its content selected, so the text
// replaces the old value and Enter commits it.
void EditorUiFixture::TypeIntoField(ImVec2 at, const char* text)
{
    CtrlClick(at);
    Type(text);
    PressKey(ImGuiKey_Enter);
}

ImGuiWindow* EditorUiFixture::Window(const char* name) const { return ImGui::FindWindowByName(name); }

// Hashes each label with the previous ID as seed, starting from the window's, as nested ImGui ID
// scopes do. The window must already exist.
ImGuiID EditorUiFixture::ItemId(const char* window, std::initializer_list<const char*> labels) const
{
    ImGuiID id = Window(window)->ID;
    for (const char* label : labels)
        id = ImHashStr(label, 0, id);
    return id;
}

std::vector<EditorUiFixture::FoundItem> EditorUiFixture::ScanItems(ImGuiWindow* window, float xOffset)
{
    std::vector<FoundItem> found;
    std::vector<std::pair<float, float>> spans;
    const ImRect area = window->InnerRect;
    const float x = area.Min.x + xOffset;
    for (float y = area.Min.y + 1.0f; y < area.Max.y; y += 2.0f) {
        MoveMouse(ImVec2(x, y));
        const ImGuiID hovered = GImGui->HoveredId;
        if (!hovered)
            continue;
        if (found.empty() || found.back().id != hovered) {
            found.push_back({hovered, ImVec2(x, y)});
            spans.emplace_back(y, y);
        }
        spans.back().second = y;
    }
    // Only y becomes the middle: hits from y 101 to 119 give 110, while x stays on the scanned
    // column.
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i].center.y = (spans[i].first + spans[i].second) * 0.5f;
    MoveMouse(ImVec2(-1.0f, -1.0f));
    return found;
}

std::optional<ImVec2> EditorUiFixture::FindItem(const char* window, ImGuiID id)
{
    for (const FoundItem& item : ScanItems(Window(window)))
        if (item.id == id)
            return item.center;
    return std::nullopt;
}

std::optional<ImVec2> EditorUiFixture::FindItemAcross(const char* window, ImGuiID id)
{
    ImGuiWindow* found = Window(window);
    if (!found)
        return std::nullopt;
    // Columns 12 pixels apart find items that sit side by side; a narrower one can slip between
    // them.
    for (float x = 4.0f; x < found->InnerRect.GetWidth(); x += 12.0f)
        for (const FoundItem& item : ScanItems(found, x))
            if (item.id == id)
                return item.center;
    return std::nullopt;
}

std::optional<ImVec2> EditorUiFixture::DialogButton(const char* dialog, const char* label)
{
    ImGuiWindow* found = Window(dialog);
    return found ? FindItemAcross(dialog, ImHashStr(label, 0, found->ID)) : std::nullopt;
}

// Recovers text by matching each quad's texture corners with the font's glyphs. Spaces draw no
// quad and so are missing, and a line break normally comes before the first line too.
std::string EditorUiFixture::DrawnText(const char* name, std::optional<ImU32> colour) const
{
    std::map<std::pair<float, float>, const ImFontGlyph*> glyphs;
    const ImFont* font = ImGui::GetFont();
    for (const ImFontGlyph& glyph : font->Glyphs)
        glyphs[{glyph.U0, glyph.V0}] = &glyph;
    std::string drawn;
    float lineY = -1.0f;
    const ImVector<ImDrawVert>& v = Window(name)->DrawList->VtxBuffer;
    for (int i = 0; i + 3 < v.Size; ++i) {
        const auto it = glyphs.find({v[i].uv.x, v[i].uv.y});
        if (it == glyphs.end())
            continue;
        const ImFontGlyph& g = *it->second;
        if (v[i + 1].uv.x != g.U1 || v[i + 2].uv.y != g.V1 || v[i + 3].uv.x != g.U0)
            continue;
        if (colour && v[i].col != *colour) {
            i += 3;
            continue;
        }
        // Removing the glyph's own offset gives the line's top: glyphs drawn at 103 and 106 with
        // Y0 of 3 and 6 both give 100.
        const float top = v[i].pos.y - g.Y0;
        if (std::abs(top - lineY) > font->FontSize * 0.5f)
            drawn += '\n';
        lineY = top;
        drawn += static_cast<char>(g.Codepoint);
        i += 3;
    }
    return drawn;
}

Lmf::GizmoView EditorUiFixture::SceneView() const
{
    const ImVec2 origin = Window("Scene 3D")->InnerRect.Min;
    return {camera, {origin.x, origin.y}, viewportSize};
}

} // namespace LmfTest
