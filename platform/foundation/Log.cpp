/*
 * Turns a message and its call site into one line of text and hands it to the shared crash
 * reporter. Both entry points build the line in the same way; they differ only in the echo one of
 * them asks for. The helpers narrow views into the caller's strings, so a result must not outlive
 * the string it was cut from.
 */
#include "platform/foundation/Log.h"

#include "platform/foundation/CrashReporter.h"

namespace pf {

namespace {

// The directories go first, so a full stop in a directory name cannot end the stem:
// "lib.d/Foo.test.cpp" gives "Foo".
std::string_view fileStem(std::string_view path) {
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    return path.substr(0, path.find('.'));
}

// Everything before the parameter list: the first "(" outside template brackets.
std::string_view beforeParameters(std::string_view signature) {
    // Depth keeps a return type from ending the search: in "std::function<void(int)>
    // pf::Foo::make()" the "(" after "void" is at depth 1, so the cut falls after "make".
    int depth = 0;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        char c = signature[i];
        if (c == '<') ++depth;
        if (c == '>' && depth > 0) --depth;
        if (c == '(' && depth == 0) return signature.substr(0, i);
    }
    return signature;
}

// Must run before the search for the last separator, which would otherwise land inside the
// brackets: "pf::put<std::string>" becomes "pf::put", not "string>". Scanning backwards pairs the
// final ">" with its own "<", past nested ones.
std::string_view withoutTrailingTemplateArguments(std::string_view name) {
    if (name.empty() || name.back() != '>') return name;
    int depth = 0;
    for (std::size_t i = name.size(); i-- > 0;) {
        if (name[i] == '>') ++depth;
        if (name[i] == '<' && --depth == 0) return name.substr(0, i);
    }
    return name;
}

}  // namespace

std::string_view Log::bareFunctionName(std::string_view signature) {
    std::string_view name = withoutTrailingTemplateArguments(beforeParameters(signature));
    std::size_t cut = name.find_last_of(" :");
    if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
    // When nothing follows the last separator, the whole signature is better than an empty name.
    return name.empty() ? signature : name;
}

std::string Log::line(std::string_view message, std::string_view filePath, std::string_view function,
                      unsigned lineNumber) {
    std::string text;
    // The fixed text takes 10 characters, which leaves 6 for the digits of the line number; a
    // longer one merely makes the string grow.
    text.reserve(filePath.size() + function.size() + message.size() + 16);
    text.append(fileStem(filePath)).append(".").append(bareFunctionName(function));
    text.append(" line ").append(std::to_string(lineNumber)).append(" $ ").append(message);
    return text;
}

void Log::write(std::string_view message, SourceLocation where) {
    CrashReporter::shared().log(line(message, where.file_name(), where.function_name(), where.line()));
}

void Log::notice(std::string_view message, SourceLocation where) {
    CrashReporter::shared().log(line(message, where.file_name(), where.function_name(), where.line()),
                                CrashReporter::Echo::Always);
}

}  // namespace pf
