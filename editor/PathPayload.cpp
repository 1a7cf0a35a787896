/*
 * Carries a file path through ImGui's drag and drop as raw native characters and turns it back
 * into a narrow string at the target. AcceptPathDrop takes the bytes from ImGui and leaves all
 * checking to DecodePathPayload.
 */
#include "editor/PathPayload.h"

#include <cstring>
#include <string>

#include <imgui.h>

#include "base/ConsoleLog.h"
#include "base/Utf8.h"

namespace Lmf {

namespace {
using NativeChar = std::filesystem::path::value_type;
}

void SetPathPayload(const std::filesystem::path& path)
{
    const auto& native = path.native();
    // The size is in bytes and includes the terminator: five characters of two bytes each make 12.
    // ImGui copies the data, so path need not outlive the call.
    ImGui::SetDragDropPayload(kContentBrowserItem, native.c_str(), (native.size() + 1) * sizeof(NativeChar));
}

std::optional<std::string> DecodePathPayload(const void* data, std::size_t size)
{
    // The division drops a partial character at the end; the remainder test below rejects such a
    // payload. An empty payload fails too, as no terminator is found in it.
    const std::size_t count = size / sizeof(NativeChar);
    std::basic_string<NativeChar> text(count, NativeChar{});
    if (data && count > 0)
        std::memcpy(text.data(), data, count * sizeof(NativeChar));
    const std::size_t end = text.find(NativeChar{});
    if (!data || size % sizeof(NativeChar) != 0 || end == text.npos) {
        PrintError("Ignored a dropped item that is not a terminated path");
        return std::nullopt;
    }
    text.resize(end);
    std::string narrow;
    // Where native characters are wide, string() converts them and may throw for a character it
    // cannot represent.
    try {
        narrow = std::filesystem::path(text).string();
    } catch (const std::exception& e) {
        PrintError(std::string("Ignored a dropped path with no narrow form: ") + e.what());
        return std::nullopt;
    }
    // The scene file holds UTF-8 only: such a path would make every later save fail.
    if (!IsValidUtf8(narrow)) {
        PrintError("Ignored a dropped path that is not valid UTF-8: " + PrintableUtf8(narrow));
        return std::nullopt;
    }
    return narrow;
}

std::optional<std::string> AcceptPathDrop()
{
    std::optional<std::string> dropped;
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kContentBrowserItem))
            dropped = DecodePathPayload(payload->Data, static_cast<std::size_t>(payload->DataSize));
        ImGui::EndDragDropTarget();
    }
    return dropped;
}

} // namespace Lmf
