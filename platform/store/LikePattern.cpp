#include "platform/store/LikePattern.h"

#include <sqlite3.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace pf {

namespace {

// The compiled pattern marks its wildcards with values beyond Unicode, so that an escaped "?"
// or "*" stays an ordinary character.
constexpr char32_t kAnyCharacter = 0x110000;
constexpr char32_t kAnyRun = 0x110001;
constexpr char32_t kEscape = U'\\';

std::u32string compile(const std::u32string& folded) {
    std::u32string compiled;
    compiled.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const char32_t c = folded[i];
        if (c == kEscape && i + 1 < folded.size()) {
            compiled.push_back(folded[++i]);
        } else if (c == U'?') {
            compiled.push_back(kAnyCharacter);
        } else if (c == U'*') {
            compiled.push_back(kAnyRun);
        } else {
            compiled.push_back(c);
        }
    }
    return compiled;
}

// Classic wildcard matching with one remembered star: linear for patterns with a single
// star, and never worse than text × pattern.
bool wildcardMatch(const std::u32string& text, const std::u32string& pattern) {
    std::size_t t = 0, p = 0;
    std::size_t starAt = std::u32string::npos, resumeAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == kAnyCharacter || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == kAnyRun) {
            starAt = p++;
            resumeAt = t;
        } else if (starAt != std::u32string::npos) {
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == kAnyRun) ++p;
    return p == pattern.size();
}

// SQLite hands the kept pattern back for destruction.
void deletePattern(void* pattern) { std::unique_ptr<LikePattern> owned(static_cast<LikePattern*>(pattern)); }

// SQL: pf_like_cd(value, pattern). A null on either side never matches (0, not NULL, so that
// NOT works as it does in memory). The folded pattern is kept with the statement between rows.
void likeFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    const unsigned char* value = sqlite3_value_text(arguments[0]);
    if (!value || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto* matched = reinterpret_cast<const char*>(value);
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 1));
    if (!pattern) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
        auto made = std::make_unique<LikePattern>(text ? text : "");
        const bool result = made->matches(matched);
        // SQLite may drop the kept pattern at once (calling the deleter), so it is not used after.
        sqlite3_set_auxdata(context, 1, made.release(), deletePattern);
        sqlite3_result_int(context, result ? 1 : 0);
        return;
    }
    sqlite3_result_int(context, pattern->matches(matched) ? 1 : 0);
}

}  // namespace

LikePattern::LikePattern(std::string_view pattern) : pattern_(compile(fold(pattern))) {}

std::string LikePattern::escaped(std::string_view literal) {
    std::string pattern;
    pattern.reserve(literal.size());
    for (const char c : literal) {
        if (c == '\\' || c == '?' || c == '*') pattern.push_back('\\');
        pattern.push_back(c);
    }
    return pattern;
}

bool LikePattern::matches(std::string_view text) const { return wildcardMatch(fold(text), pattern_); }

std::u32string LikePattern::fold(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
    if (U_FAILURE(status)) decomposed = source;
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
        i += U16_LENGTH(c);
    }
    bare.foldCase(U_FOLD_CASE_DEFAULT);
    std::u32string folded;
    folded.reserve(static_cast<std::size_t>(bare.length()));
    for (int32_t i = 0; i < bare.length();) {
        const UChar32 c = bare.char32At(i);
        folded.push_back(static_cast<char32_t>(c));
        i += U16_LENGTH(c);
    }
    return folded;
}

int LikePattern::registerSQLFunction(sqlite3* db) {
    return sqlite3_create_function_v2(db, kSQLFunctionName, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      likeFunction, nullptr, nullptr, nullptr);
}

}  // namespace pf
