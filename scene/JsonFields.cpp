#include "scene/JsonFields.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "scene/SceneDocument.h"

namespace Lmf {

using nlohmann::json;

std::string Place::Text() const
{
    if (!parent)
        return {};
    const std::string above = parent->Text();
    if (!key)
        return above + "[" + std::to_string(index) + "]";
    return above.empty() ? key : above + "." + key;
}

void Fail(const Place& place, const std::string& reason)
{
    const std::string where = place.Text();
    throw SceneDocumentError(where.empty() ? reason : where + ": " + reason);
}

namespace {

// The library's message without its "[json.exception.type_error.302] " prefix.
std::string Reason(const json::exception& e)
{
    const std::string text = e.what();
    const auto end = text.find("] ");
    return end == std::string::npos ? text : text.substr(end + 2);
}

template <typename T>
T Convert(const json& value, const Place& place)
{
    try {
        return value.get<T>();
    } catch (const json::exception& e) {
        Fail(place, Reason(e));
    }
}

float Float(const json& value, const Place& place)
{
    // Checked as a double first: narrowing a value beyond the float range is not defined.
    const double number = value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : Convert<double>(value, place);
    if (std::abs(number) > std::numeric_limits<float>::max())
        Fail(place, "out of the 32-bit float range");
    return static_cast<float>(number);
}

// Whether a number converts to a 32-bit integer as it stands, a fraction truncated toward zero.
// Beyond that range the library's conversion wraps a whole number (2147483648 would read as
// -2147483648) and has no defined result for a fraction. Other kinds are left to the conversion.
bool FitsInt32(const json& value)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax);
    if (value.is_number_integer())
        return value.get<std::int64_t>() >= kMin && value.get<std::int64_t>() <= kMax;
    if (value.is_number_float())
        return value.get<double>() > kMin - 1.0 && value.get<double>() < kMax + 1.0;
    return true;
}

} // namespace

const json* JsonFields::Find(const char* key) const
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const json& JsonFields::At(const char* key) const
{
    if (!object.is_object())
        Fail(place, std::string("expected an object, found ") + object.type_name());
    const auto it = object.find(key);
    if (it == object.end())
        Fail({&place, key}, "required key missing");
    return *it;
}

float JsonFields::Number(const char* key) const { return Float(At(key), {&place, key}); }

bool JsonFields::Boolean(const char* key) const { return Convert<bool>(At(key), {&place, key}); }

std::string JsonFields::String(const char* key) const { return Convert<std::string>(At(key), {&place, key}); }

std::int32_t JsonFields::Integer(const char* key) const
{
    const json& value = At(key);
    const Place here{&place, key};
    if (!FitsInt32(value))
        Fail(here, "out of the 32-bit integer range");
    return Convert<std::int32_t>(value, here);
}

glm::vec3 JsonFields::Vector(const char* key) const
{
    const json& value = At(key);
    const Place here{&place, key};
    if (!value.is_array() || value.size() < 3)
        Fail(here, "expected an array of three numbers, found " +
                       (value.is_array() ? std::to_string(value.size()) + " elements" : value.type_name()));
    glm::vec3 v;
    for (std::size_t i = 0; i < 3; ++i)
        v[static_cast<int>(i)] = Float(value[i], {&here, nullptr, i});
    return v;
}

} // namespace Lmf
