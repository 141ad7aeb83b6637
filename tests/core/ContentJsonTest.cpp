// The quick reading of content JSON against nlohmann's: the same documents, value types and
// number bits, and nothing taken that nlohmann refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/content/detail/QuickJson.h"

namespace {

using nlohmann::json;

// Equal values of equal types; doubles bit for bit (so -0.0 is not 0.0).
::testing::AssertionResult same(const json& a, const json& b, const std::string& at = "") {
    // Types come first because nlohmann's == converts between number types and would call 1 and
    // 1.0 equal.
    if (a.type() != b.type())
        return ::testing::AssertionFailure()
               << at << ": " << a.type_name() << " against " << b.type_name();
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << at << ": " << x << " against " << y;
    } else if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": array sizes";
        for (std::size_t i = 0; i < a.size(); ++i)
            if (auto r = same(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
    } else if (a.is_object()) {
        // With equal sizes, finding each key of a in b proves the key sets the same, so one
        // direction is enough. The contains check has to precede b[k], because [] on a const
        // object must not be given a missing key.
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": object sizes";
        for (auto& [k, v] : a.items()) {
            if (!b.contains(k)) return ::testing::AssertionFailure() << at << ": no key " << k;
            if (auto r = same(v, b[k], at + "/" + k); !r) return r;
        }
    } else if (a != b) {
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    }
    return ::testing::AssertionSuccess();
}

// nested(3) is "[[[]]]", so the tests can stand exactly on the depth limit, which is still
// accepted, and one past it, which is not.
std::string nested(int depth) {
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

TEST(ContentJson, TheQuickReadingMakesWhatNlohmannMakes) {
    // The long integers sit on the edges of their types: 18446744073709551615 is the largest
    // unsigned 64-bit value, so one more becomes a double, and so does one less than
    // -9223372036854775808, the smallest signed one. Of the repeated key "a" the last value, [2],
    // stays.
    const std::string texts[] = {
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})",
        "-0",
        "[0, -0.0, 0.1, 1e5, 1E+2, -1.5e-3, 2.2250738585072014e-308, 1.7976931348623157e308]",
        "[18446744073709551615, 18446744073709551616, -9223372036854775808, "
        "-9223372036854775809, 123456789012345678901234567890]",
        R"({"a": 1, "a": [2]})",
        R"(["\"\\\/\b\f\n\r\t", "\u00e9\ud83d\ude00", "é€😀", "\u0000"])",
        " \t\r\n[ ] ",
        "{}",
        nested(engine::kMaxContentDepth),
    };
    for (const std::string& text : texts) {
        const auto quick = engine::detail::quickParse(text, engine::kMaxContentDepth);
        ASSERT_TRUE(quick) << text;
        EXPECT_TRUE(same(*quick, json::parse(text))) << text;
    }
}

// What nlohmann refuses, and what it would read otherwise (a leading byte order mark, nesting
// past the limit, which it reports by place), is left to it.
TEST(ContentJson, TheQuickReadingLeavesToNlohmannWhatItCannotTakeAsNlohmannWould) {
    // The two texts with a raw zero byte state their lengths, since a string built from the bare
    // literal would end at the zero; the first would shrink to "[]", which is valid JSON. 1e400 is
    // beyond the range of a double.
    const std::string texts[] = {
        "",
        "  ",
        "[1,]",
        "01",
        "[1e400]",
        "[-1e400]",
        R"({"a" 1})",
        "[\"\\udc00\"]",
        "[\"\\ud800\"]",
        "{\"\\udc00\": 1}",
        "[\"\\ud800\\u0041\"]",
        "[\"\xff\"]",
        "[\"\xc0\xaf\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"\xf4\x90\x80\x80\"]",
        "[\"caf\xc3\"]",
        std::string("[]\0[]", 5),
        std::string("[\"a\0b\"]", 7),
        "[\"tab\there\"]",
        "[1] [2]",
        "[NaN]",
        "\xef\xbb\xbf[]",
        nested(engine::kMaxContentDepth + 1),
    };
    for (const std::string& text : texts) {
        // PrintToString escapes control and broken bytes, so a failing text can be read in the
        // output.
        EXPECT_FALSE(engine::detail::quickParse(text, engine::kMaxContentDepth))
            << ::testing::PrintToString(text);
    }
}

// Every JSON file of the game's own content reads quickly to the document nlohmann makes.
TEST(ContentJson, EveryContentFileReadsQuicklyToNlohmannsDocument) {
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(LONGSHOT_SOURCE_DIR "/content")) {
        if (entry.path().extension() != ".json") continue;
        // Binary mode keeps line endings as they are on disk, and both parsers get the same bytes.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const auto quick = engine::detail::quickParse(bytes.str(), engine::kMaxContentDepth);
        ASSERT_TRUE(quick) << entry.path();
        EXPECT_TRUE(same(*quick, json::parse(bytes.str()))) << entry.path();
        ++files;
    }
    // A directory without JSON files would pass the loop untested, so the count shows that
    // documents really were compared.
    EXPECT_GT(files, 27) << "the scenes at least";
}

}  // namespace
