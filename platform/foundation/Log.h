#pragma once

#include <string>
#include <string_view>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace pf {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// clang 14 over libstdc++ 12 (the fuzz build) lacks std::source_location; the same
// compiler builtins give the caller's file, function and line.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE()) noexcept {
        SourceLocation where;
        where.file_ = file;
        where.function_ = function;
        where.line_ = line;
        return where;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
#endif

// The diagnostic log: one line per call, handed to the crash reporter as it is (the message is
// never read as a format), in the form "<file>.<function> line <N> $ <message>".
class Log {
public:
    static void write(std::string_view message, SourceLocation where = SourceLocation::current());
    // The same for a line whoever runs the program must see, such as data thrown away: it also
    // goes to stderr, whether or not the crash reporter echoes the others.
    static void notice(std::string_view message, SourceLocation where = SourceLocation::current());

    // `filePath`'s last component up to its first full stop, ".", the bare function name,
    // " line ", the number, " $ " and the message.
    static std::string line(std::string_view message, std::string_view filePath, std::string_view function,
                            unsigned lineNumber);

    // "void pf::Foo::bar(int) const" → "bar"; a lambda reports its enclosing function.
    static std::string_view bareFunctionName(std::string_view signature);
};

}  // namespace pf
