#pragma once
// The rules both scene files read values by: the JSON library's conversions, numbers held to the
// 32-bit float range, vectors of at least three numbers. A value's place in the file is only
// spelled out when it is at fault, so a large scene reads without building those texts.

#include <cstddef>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace Lmf {

// Where a value sits below its entry: a chain of keys and array positions, such as
// "Mesh.Clips[0].Loop". The outermost place is empty.
struct Place {
    const Place* parent = nullptr;
    const char* key = nullptr; // set for an object member
    std::size_t index = 0;     // otherwise the position in an array

    std::string Text() const;
};

// Throws SceneDocumentError with the place before the reason.
[[noreturn]] void Fail(const Place& place, const std::string& reason);

// An object of a document with its place in the file, so that errors can say where. Each
// reading throws SceneDocumentError naming the key, when it is missing or its value does not
// convert: a number also takes a boolean (true is 1), a boolean only true or false, a string
// only a string.
struct JsonFields {
    const nlohmann::json& object;
    const Place& place;

    // A key is present whatever its value; a null value is then an error like any wrong kind.
    const nlohmann::json* Find(const char* key) const;
    const nlohmann::json& At(const char* key) const;

    // Beyond the float range a number would load as infinity, which the writer refuses: the
    // scene would open but could never be saved again.
    float Number(const char* key) const;
    bool Boolean(const char* key) const;
    std::string String(const char* key) const;
    // A fraction is truncated toward zero.
    std::int32_t Integer(const char* key) const;
    // At least three numbers; further elements are ignored.
    glm::vec3 Vector(const char* key) const;
};

} // namespace Lmf
