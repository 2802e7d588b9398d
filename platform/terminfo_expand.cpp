/*
 * Fills numbers into terminfo strings, either by interpreting them or by joining pieces found
 * beforehand. ExpandCapability runs the `%` language on a Machine that lives for one call and
 * writes into the fixed buffer of CapBytes. CompileCapability recognises the plain one- and
 * two-number shapes once, so that ExpandCompiled can skip the interpreter for them and fall back
 * to it for the rest. StripPadding cleans a string before this work, and CompactCsi shortens a
 * finished sequence in place. Callers must check `ok` before they send the bytes.
 */
#include "platform/terminfo_expand.h"

#include <array>
#include <cstdio>

namespace platform {
namespace {

// The state of one expansion. Parameters that were not passed are 0, and both sets of variables
// start at 0 on each call, so nothing carries over to the next.
struct Machine {
    std::array<int, 9> params{};
    std::array<int, 16> stack{};
    int depth = 0;
    std::array<int, 26> dynamicVars{}, staticVars{};
    bool bad = false;

    // A seventeenth value sets `bad`, which stops the interpreter's loop and makes the result not
    // ok.
    void Push(int v) {
        if (depth < static_cast<int>(stack.size())) stack[static_cast<std::size_t>(depth++)] = v;
        else bad = true;
    }
    // An empty stack gives 0, as the terminfo library's does.
    int Pop() { return depth > 0 ? stack[static_cast<std::size_t>(--depth)] : 0; }
};

// Skips a condition's branch that is not taken: from just after `%t` (or a `%e`
// being left) to just after the `%e` or `%;` that ends it at the same depth.
// `toEnd`: only `%;` ends it (the else branches of a taken `%t`).
std::size_t SkipBranch(std::string_view s, std::size_t i, bool toEnd) {
    int nesting = 0;
    while (i + 1 < s.size()) {
        if (s[i] != '%') {
            ++i;
            continue;
        }
        const char c = s[i + 1];
        // Steps over both characters, so the second `%` of a `%%` is not taken for the start of
        // another code.
        i += 2;
        if (c == '?') ++nesting;
        // `nesting--` runs for `;` alone: at depth 0 it ends the branch, deeper down it closes an
        // inner condition. An `e` inside an inner condition is passed over.
        const bool ends = (c == ';' && nesting-- == 0) || (c == 'e' && nesting == 0 && !toEnd);
        if (ends) return i;
    }
    return s.size();
}

// A printf-style number: `%[:][flags][width][.precision](d|o|x|X|c)`. Returns the
// index after it, or npos when `s[i..]` is none.
std::size_t Printf(std::string_view s, std::size_t i, Machine& m, CapBytes& out) {
    std::string format = "%";
    if (i < s.size() && s[i] == ':') ++i;
    while (i < s.size() && (s[i] == '-' || s[i] == '+' || s[i] == '#' || s[i] == ' ' || s[i] == '0'))
        format += s[i++];
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) format += s[i++];
    // `format` holds at most 8 characters here, the `%` included; a longer one is refused.
    if (i >= s.size() || format.size() > 8) return std::string_view::npos;
    const char conv = s[i];
    if (conv != 'd' && conv != 'o' && conv != 'x' && conv != 'X') return std::string_view::npos;
    format += conv;
    char text[32];
    const int n = std::snprintf(text, sizeof text, format.c_str(), m.Pop());
    // snprintf returns the length it wanted, which a large width can push past the buffer, so the
    // copy stops at the 31 characters that were stored.
    for (int k = 0; k < n && k < static_cast<int>(sizeof text) - 1; ++k) out.Add(text[k]);
    return i + 1;
}

// `a` was pushed before `b`. Division and remainder by zero give 0 instead of trapping.
int Binary(char op, int a, int b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        case '/': return b != 0 ? a / b : 0;
        case 'm': return b != 0 ? a % b : 0;
        case '&': return a & b;
        case '|': return a | b;
        case '^': return a ^ b;
        case '=': return a == b;
        case '<': return a < b;
        case '>': return a > b;
        case 'A': return a && b;
        case 'O': return a || b;
        default: return 0;
    }
}

}  // namespace

// Runs left to right, copying plain bytes and acting on each `%` code. `ESC [ %i%p1%d;%p2%d H`
// with 4 and 9 gives `ESC [ 5;10 H`.
CapBytes ExpandCapability(std::string_view s, int p1, int p2) {
    CapBytes out;
    Machine m;
    m.params[0] = p1;
    m.params[1] = p2;
    std::size_t i = 0;
    while (i < s.size() && !m.bad && out.ok) {
        if (s[i] != '%') {
            out.Add(s[i++]);
            continue;
        }
        if (++i >= s.size()) break;
        const char c = s[i];
        if (c == '%') {
            out.Add('%');
            ++i;
        } else if (c == 'c') {
            out.Add(static_cast<char>(m.Pop()));
            ++i;
        } else if (c == 'p' && i + 1 < s.size() && s[i + 1] >= '1' && s[i + 1] <= '9') {
            m.Push(m.params[static_cast<std::size_t>(s[i + 1] - '1')]);
            i += 2;
        } else if ((c == 'P' || c == 'g') && i + 1 < s.size()) {
            const char v = s[i + 1];
            int* var = v >= 'a' && v <= 'z'   ? &m.dynamicVars[static_cast<std::size_t>(v - 'a')]
                       : v >= 'A' && v <= 'Z' ? &m.staticVars[static_cast<std::size_t>(v - 'A')]
                                              : nullptr;
            if (var == nullptr) break;
            if (c == 'P') *var = m.Pop();
            else m.Push(*var);
            i += 2;
        } else if (c == '\'') {  // %'x': a character constant
            if (i + 2 >= s.size() || s[i + 2] != '\'') break;
            // Through unsigned char, so that a byte above 127 is not pushed as a negative number.
            m.Push(static_cast<unsigned char>(s[i + 1]));
            i += 3;
        } else if (c == '{') {  // %{nn}: an integer constant
            std::size_t j = i + 1;
            // Digits are taken while v is below 100000, so 999999 is the largest constant and v
            // cannot overflow. One more digit is not the `}` expected next, and the string is
            // refused.
            int v = 0;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9' && v < 100000) v = v * 10 + (s[j++] - '0');
            if (j >= s.size() || s[j] != '}') break;
            m.Push(v);
            i = j + 1;
        } else if (c == 'l' || c == 's') {
            break;  // string parameters: none of ours take one
        } else if (c == 'i') {
            // Changes the parameters themselves, so it affects the `%p1` and `%p2` that come after
            // it; this turns counting from 0 into counting from 1.
            ++m.params[0];
            ++m.params[1];
            ++i;
        } else if (c == '!' || c == '~') {
            const int a = m.Pop();
            m.Push(c == '!' ? !a : ~a);
            ++i;
        } else if (c == '?' || c == ';') {  // a condition's start and end do nothing themselves
            ++i;
        } else if (c == 't') {
            // In the fallback setaf, 3 passes the `< 8` test and writes `33`; 12 fails it, goes on
            // after `%e` and writes `9` and then 12 - 8, so `94`.
            i = m.Pop() != 0 ? i + 1 : SkipBranch(s, i + 1, false);
        } else if (c == 'e') {
            i = SkipBranch(s, i + 1, true);  // the branch taken ends here
        } else if (std::string_view("+-*/m&|^=<>AO").find(c) != std::string_view::npos) {
            // The right operand was pushed last and must be popped first: `%p1%{8}%-` is p1 - 8.
            const int b = m.Pop(), a = m.Pop();
            m.Push(Binary(c, a, b));
            ++i;
        } else {
            const std::size_t next = Printf(s, i, m, out);
            if (next == std::string_view::npos) break;
            i = next;
        }
    }
    // The breaks at an unreadable code leave `i` inside the string. `bad` needs its own test,
    // because the last code may overflow the stack with `i` already at the end.
    if (i < s.size() || m.bad) out.ok = false;
    return out;
}

// `ESC [ %i%p1%d;%p2%d H` becomes prefix `ESC [`, middle `;`, suffix `H`, params 2 and add 1.
CompiledCap CompileCapability(const std::string& cap) {
    CompiledCap c;
    c.text = cap;
    std::string_view rest = cap;
    const std::size_t first = rest.find("%p1%d");
    if (first == std::string_view::npos) return c;
    std::string prefix(rest.substr(0, first));
    if (const std::size_t inc = prefix.find("%i"); inc != std::string::npos) {
        prefix.erase(inc, 2);
        c.add = 1;
    }
    rest.remove_prefix(first + 5);
    std::string_view middle, suffix = rest;
    c.params = 1;
    if (const std::size_t second = rest.find("%p2%d"); second != std::string_view::npos) {
        middle = rest.substr(0, second);
        suffix = rest.substr(second + 5);
        c.params = 2;
    }
    const auto plain = [](std::string_view s) { return s.find('%') == std::string_view::npos; };
    // Any `%` left over, such as a condition or a later `%i`, needs the interpreter. `params` and
    // `add` may be set by now, but they are read only when `direct` is true.
    if (!plain(prefix) || !plain(middle) || !plain(suffix)) return c;
    c.prefix = std::move(prefix);
    c.middle = middle;
    c.suffix = suffix;
    c.direct = true;
    return c;
}

namespace {

void AddText(CapBytes& out, std::string_view text) {
    for (char ch : text) out.Add(ch);
}

// Digits come out lowest first and are written back in reverse; the do-while makes 0 print as `0`.
void AddNumber(CapBytes& out, int n) {
    if (n < 0) {
        out.Add('-');
        n = -n;
    }
    char digits[12];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0 && len < 12);
    while (len > 0) out.Add(digits[--len]);
}

}  // namespace

// An empty capability yields no bytes with `ok` still true, so `ok` does not tell whether the
// terminal has it.
CapBytes ExpandCompiled(const CompiledCap& cap, int p1, int p2) {
    if (!cap.direct) return ExpandCapability(cap.text, p1, p2);
    CapBytes out;
    AddText(out, cap.prefix);
    AddNumber(out, p1 + cap.add);
    if (cap.params == 2) {
        AddText(out, cap.middle);
        AddNumber(out, p2 + cap.add);
    }
    AddText(out, cap.suffix);
    return out;
}

std::string StripPadding(std::string_view cap) {
    std::string out;
    for (std::size_t i = 0; i < cap.size(); ++i) {
        if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
            const std::size_t end = cap.find('>', i + 2);
            if (end != std::string_view::npos &&
                cap.substr(i + 2, end - i - 2).find_first_not_of("0123456789.*/") == std::string_view::npos) {
                // The loop's own ++i then steps past the `>`. A `$<` without an end, or with other
                // characters inside, stays as text.
                i = end;
                continue;
            }
        }
        out += cap[i];
    }
    return out;
}

void CompactCsi(CapBytes& b) {
    if (!b.ok || b.length < 3 || b.bytes[0] != '\033' || b.bytes[1] != '[') return;
    const char final = b.bytes[b.length - 1];
    // Finals such as `J`, `K` and `m` are absent because their default is 0, so dropping a 1 would
    // change their meaning.
    constexpr std::string_view kDefaultOne = "ABCDGHLMXd";
    if (kDefaultOne.find(final) == std::string_view::npos) return;
    for (int k = 2; k < b.length - 1; ++k)
        if ((b.bytes[k] < '0' || b.bytes[k] > '9') && b.bytes[k] != ';') return;
    // Works back from the end and stops at the first parameter that is not exactly `1`: `5;1H`
    // becomes `5H` and `1;1H` becomes `H`, but `1;5H` stays, since its 5 must remain second.
    int end = b.length - 1;  // where the parameters end
    for (;;) {
        int start = end;
        while (start > 2 && b.bytes[start - 1] != ';') --start;
        const bool one = end - start == 1 && b.bytes[start] == '1';
        if (!one) break;
        end = start > 2 ? start - 1 : 2;  // drop the "1" and the ';' before it
        if (start == 2) break;
    }
    b.bytes[end] = final;
    b.length = end + 1;
}

}  // namespace platform
