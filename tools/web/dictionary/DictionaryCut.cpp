// The words of ICU's Chinese and Japanese dictionary that a set of texts can ever look up, and
// the breaks ICU finds in those texts, so that the browser build ships a dictionary cut down to
// the game's own texts and can show that it breaks them as the full one does.
//   longshot-dictcut words ICU_DIR TEXTS.json    "word<TAB>value" lines, for gendict
//   longshot-dictcut breaks ICU_DIR TEXTS.json   each text's word and line boundaries
// ICU_DIR holds the icudt data file to read; TEXTS.json is an array of strings.
#include <unicode/normalizer2.h>
#include <unicode/putil.h>
#include <unicode/ubrk.h>
#include <unicode/ucharstrie.h>
#include <unicode/udata.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// As ICU's dictionary break engine: it reads at most this many code units of a word.
constexpr std::int32_t kMaxWordUnits = 20;
// The dictionary's header: the offset of its trie and its type (a UCharsTrie with values).
constexpr int kTrieOffsetIndex = 0, kTrieTypeIndex = 4, kTransformIndex = 5;
constexpr std::int32_t kTrieTypeMask = 7, kTrieTypeUChars = 1;

std::vector<icu::UnicodeString> readTexts(const char* path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(std::string(path) + ": cannot be read");
    const nlohmann::json texts = nlohmann::json::parse(in, nullptr, false);
    if (!texts.is_array())
        throw std::runtime_error(std::string(path) + ": expected an array of strings");
    std::vector<icu::UnicodeString> out;
    for (const auto& text : texts) {
        if (!text.is_string())
            throw std::runtime_error(std::string(path) + ": expected an array of strings");
        out.push_back(icu::UnicodeString::fromUTF8(text.get<std::string>()));
    }
    return out;
}

// The runs of a text the engine hands to its dictionary, normalised as it normalises them.
std::vector<icu::UnicodeString> dictionaryRuns(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    static const icu::UnicodeSet cjk(
        icu::UnicodeString(u"[[:Han:][:Hiragana:][:Katakana:]\\u30fc\\uff70\\uff9e\\uff9f]"),
        status);
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFKC data");
    std::vector<icu::UnicodeString> runs;
    for (std::int32_t i = 0; i < text.length();) {
        std::int32_t end = i;
        while (end < text.length() && cjk.contains(text.char32At(end)))
            end = text.moveIndex32(end, 1);
        if (end == i) {
            i = text.moveIndex32(i, 1);
            continue;
        }
        const icu::UnicodeString run(text, i, end - i);
        runs.push_back(nfkc->isNormalized(run, status) ? run : nfkc->normalize(run, status));
        i = end;
    }
    return runs;
}

int printWords(const std::vector<icu::UnicodeString>& texts) {
    UErrorCode status = U_ZERO_ERROR;
    UDataMemory* file =
        udata_open(U_ICUDATA_NAME U_TREE_SEPARATOR_STRING "brkitr", "dict", "cjdict", &status);
    if (U_FAILURE(status)) throw std::runtime_error("the ICU data holds no brkitr/cjdict.dict");
    const auto* indexes = static_cast<const std::int32_t*>(udata_getMemory(file));
    if ((indexes[kTrieTypeIndex] & kTrieTypeMask) != kTrieTypeUChars ||
        indexes[kTransformIndex] != 0)
        throw std::runtime_error("cjdict.dict is not a UCharsTrie without a transform");
    const auto* trieData = reinterpret_cast<const char16_t*>(
        reinterpret_cast<const char*>(indexes) + indexes[kTrieOffsetIndex]);
    std::map<icu::UnicodeString, std::int32_t> words;
    for (const auto& text : texts) {
        for (const auto& run : dictionaryRuns(text)) {
            for (std::int32_t start = 0; start < run.length(); start = run.moveIndex32(start, 1)) {
                icu::UCharsTrie trie(trieData);
                for (std::int32_t at = start; at < run.length();) {
                    const UChar32 c = run.char32At(at);
                    const UStringTrieResult r = at == start ? trie.first(c) : trie.next(c);
                    at = run.moveIndex32(at, 1);
                    if (USTRINGTRIE_HAS_VALUE(r))
                        words[icu::UnicodeString(run, start, at - start)] = trie.getValue();
                    if (!USTRINGTRIE_HAS_NEXT(r) || at - start >= kMaxWordUnits) break;
                }
            }
        }
    }
    udata_close(file);
    for (const auto& [word, value] : words) {
        std::string utf8;
        std::cout << word.toUTF8String(utf8) << '\t' << value << '\n';
    }
    return 0;
}

std::string boundaries(UBreakIteratorType type, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> it(
        ubrk_open(type, "zh", text.getBuffer(), text.length(), &status), &ubrk_close);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("ubrk_open: ") + u_errorName(status));
    std::string out;
    for (std::int32_t at = ubrk_first(it.get()); at != UBRK_DONE; at = ubrk_next(it.get()))
        out += ' ' + std::to_string(at) + ':' + std::to_string(ubrk_getRuleStatus(it.get()));
    return out;
}

int printBreaks(const std::vector<icu::UnicodeString>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        std::cout << i << " word" << boundaries(UBRK_WORD, texts[i]) << " line"
                  << boundaries(UBRK_LINE, texts[i]) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 4 ? argv[1] : "";
    if (mode != "words" && mode != "breaks") {
        std::cerr << "usage: longshot-dictcut words|breaks ICU_DIR TEXTS.json\n";
        return 2;
    }
    try {
        u_setDataDirectory(argv[2]);
        const std::vector<icu::UnicodeString> texts = readTexts(argv[3]);
        return mode == "words" ? printWords(texts) : printBreaks(texts);
    } catch (const std::exception& e) {
        std::cerr << "longshot-dictcut: " << e.what() << '\n';
        return 1;
    }
}
