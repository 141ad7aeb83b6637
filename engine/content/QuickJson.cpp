#include "engine/content/detail/QuickJson.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include <rapidjson/reader.h>

namespace engine::detail {

namespace {

// A UTF-16 surrogate written as UTF-8: an escaped lone one ("\udc00") reaches a string so.
bool holdsSurrogate(const char* s, std::size_t n) {
    for (const char* p = static_cast<const char*>(std::memchr(s, '\xed', n)); p;
         p = static_cast<const char*>(std::memchr(p + 1, '\xed', std::size_t(s + n - p - 1))))
        if (p + 1 < s + n && static_cast<unsigned char>(p[1]) >= 0xa0) return true;
    return false;
}

// Builds the document from RapidJSON's events. Numbers arrive as their text, converted as
// nlohmann converts them: an integer that fits its type stays one, anything else is the
// nearest double (both conversions round correctly, so the values are the same).
struct Builder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
    nlohmann::json root;
    std::vector<nlohmann::json*> open;
    std::string key;
    int depthLimit = 0;

    bool add(nlohmann::json&& value, bool container = false) {
        nlohmann::json* slot = &root;
        if (!open.empty()) {
            nlohmann::json& parent = *open.back();
            if (auto* array = parent.get_ptr<nlohmann::json::array_t*>()) {
                array->push_back(std::move(value));
                slot = &array->back();
            } else {
                // A key written twice keeps its last value, as in nlohmann's reading.
                slot = &(*parent.get_ptr<nlohmann::json::object_t*>())[std::move(key)];
                *slot = std::move(value);
            }
        } else {
            root = std::move(value);
        }
        if (container) {
            if (int(open.size()) >= depthLimit) return false;
            open.push_back(slot);
        }
        return true;
    }
    bool Null() { return add(nullptr); }
    bool Bool(bool b) { return add(b); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const char* end = s + n;
        if (!std::memchr(s, '.', n) && !std::memchr(s, 'e', n) && !std::memchr(s, 'E', n)) {
            if (*s == '-') {
                std::int64_t v = 0;
                if (auto r = std::from_chars(s, end, v); r.ec == std::errc() && r.ptr == end)
                    return add(v);
            } else {
                std::uint64_t v = 0;
                if (auto r = std::from_chars(s, end, v); r.ec == std::errc() && r.ptr == end)
                    return add(v);
            }
        }
        double d = 0.0;
        const auto r = std::from_chars(s, end, d);
        // Out of range (an overflow, or an underflow nlohmann may read as zero): its call.
        return r.ec == std::errc() && r.ptr == end && add(d);
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        return !holdsSurrogate(s, n) && add(std::string(s, n));
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (holdsSurrogate(s, n)) return false;
        key.assign(s, n);
        return true;
    }
    bool StartObject() { return add(nlohmann::json::object(), true); }
    bool EndObject(rapidjson::SizeType) { return open.pop_back(), true; }
    bool StartArray() { return add(nlohmann::json::array(), true); }
    bool EndArray(rapidjson::SizeType) { return open.pop_back(), true; }
};

}  // namespace

std::optional<nlohmann::json> quickParse(const std::string& text, int depthLimit) {
    // RapidJSON ends its input at a NUL byte, which nlohmann reads as an error.
    if (std::memchr(text.data(), '\0', text.size())) return std::nullopt;
    Builder builder;
    builder.depthLimit = depthLimit;
    rapidjson::Reader reader;
    // Read in place, in a copy: strings and numbers are taken from the copy's own bytes. Nesting
    // stops at the limit, so the recursive reading stays shallow.
    std::string copy = text;
    rapidjson::InsituStringStream in(copy.data());
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const bool read =
        ascii
            ? !reader.Parse<kFlags>(in, builder).IsError()
            : !reader.Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(in, builder).IsError();
    if (!read) return std::nullopt;
    return std::move(builder.root);
}

}  // namespace engine::detail
