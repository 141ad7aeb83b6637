#include "engine/content/detail/QuickJson.h"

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

// Takes what RapidJSON's check of a code point copies, and keeps none of it.
struct Discard {
    using Ch = char;
    void Put(char) {}
};

// Whether `text` is well-formed UTF-8 by RapidJSON's own check, run only where a byte is not
// ASCII: real content is ASCII but for a few words.
bool isUtf8(const std::string& text) {
    rapidjson::StringStream in(text.c_str());
    const char* end = text.data() + text.size();
    Discard discard;
    while (in.src_ < end) {
        std::uint64_t word;
        if (end - in.src_ >= std::ptrdiff_t(sizeof word)) {
            std::memcpy(&word, in.src_, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                in.src_ += sizeof word;
                continue;
            }
        }
        if (static_cast<unsigned char>(*in.src_) < 0x80)
            ++in.src_;
        else if (!rapidjson::UTF8<>::Validate(in, discard))
            return false;
    }
    return true;
}

// Builds the document from RapidJSON's events. Numbers arrive as their text, converted as
// nlohmann converts them: an integer that fits its type stays one, anything else is the
// nearest double (both conversions round correctly, so the values are the same).
struct Builder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
    nlohmann::json root;
    // An array's items wait in `items` until it closes, then move into it at once, in room made
    // for exactly them.
    struct Open {
        nlohmann::json* value;  // null: the value is items[index]
        std::size_t index;
        std::size_t firstItem;
    };
    std::vector<Open> open;
    std::vector<nlohmann::json> items;
    std::string key;
    int depthLimit = 0;

    nlohmann::json& valueOf(const Open& o) { return o.value ? *o.value : items[o.index]; }

    bool add(nlohmann::json&& value, bool container = false) {
        Open slot{&root, 0, 0};
        if (open.empty()) {
            root = std::move(value);
        } else if (nlohmann::json& parent = valueOf(open.back()); parent.is_array()) {
            items.push_back(std::move(value));
            slot = {nullptr, items.size() - 1, 0};
        } else {
            // A key written twice keeps its last value, as in nlohmann's reading.
            slot.value = &(*parent.get_ptr<nlohmann::json::object_t*>())[std::move(key)];
            *slot.value = std::move(value);
        }
        if (container) {
            if (int(open.size()) >= depthLimit) return false;
            slot.firstItem = items.size();
            open.push_back(slot);
        }
        return true;
    }
    bool closeArray() {
        const Open o = open.back();
        open.pop_back();
        const auto first = items.begin() + std::ptrdiff_t(o.firstItem);
        valueOf(o).get_ptr<nlohmann::json::array_t*>()->assign(
            std::make_move_iterator(first), std::make_move_iterator(items.end()));
        items.erase(first, items.end());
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
    bool StartObject() { return add(nlohmann::json(nlohmann::json::value_t::object), true); }
    bool EndObject(rapidjson::SizeType) { return open.pop_back(), true; }
    bool StartArray() { return add(nlohmann::json(nlohmann::json::value_t::array), true); }
    bool EndArray(rapidjson::SizeType) { return closeArray(); }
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
    // The whole text is checked at once, as every string in it is then well-formed too.
    if (!isUtf8(text) || reader.Parse<kFlags>(in, builder).IsError()) return std::nullopt;
    return std::move(builder.root);
}

}  // namespace engine::detail
