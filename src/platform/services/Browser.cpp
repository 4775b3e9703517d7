/*
 * Checks that a string is a well-formed web address and, if so, hands it to another process to
 * open. OpenURL() first asks IsOpenable(), which splits the address into scheme, authority and
 * tail and passes the pieces to the small checkers in the anonymous namespace. An accepted address
 * becomes the second entry of an argument list, given to the replaceable opener or, while that is
 * empty, to SpawnDetached(). That starts the process through Spawn() and waits for it on a
 * detached thread. The opener is shared by the whole process.
 */
#include "platform/services/Browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t kMaxUrlLength = 4096;

bool IsUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool IsSubDelim(char c) {
    // strchr() also matches the zero that ends the set, so a NUL character has to be ruled out
    // separately.
    return std::strchr("!$&'()*+,;=", c) != nullptr && c != '\0';
}
bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Characters of a path, query or fragment (or user info when `extra` is ":"), with valid
// percent escapes.
bool ValidPart(std::string_view s, std::string_view extra) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '%') {
            // With "%4" the size is 2 and i + 2 is 2, so the escape is refused before s[i + 2] is
            // read past the end; with "%41" the size is 3 and both digits are checked.
            if (i + 2 >= s.size() || !IsHex(s[i + 1]) || !IsHex(s[i + 2])) return false;
            i += 2;
            continue;
        }
        if (IsUnreserved(c) || IsSubDelim(c) || extra.find(c) != std::string_view::npos) continue;
        return false;
    }
    return true;
}

// A DNS name: dot-separated labels of letters, digits and inner hyphens.
bool ValidHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string_view label =
            host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
        // The empty-label test refuses a leading, doubled or trailing dot: "a.b." ends in an empty
        // third label.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool ValidPort(std::string_view port) {
    // At most five digits keep the value at or below 99999, so the sum below cannot overflow.
    if (port.empty() || port.size() > 5) return false;
    unsigned value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool ValidAuthority(std::string_view authority) {
    // Splits at the last "@". User info may hold ":" but no raw "@", so "a@b@host" is refused by
    // ValidPart().
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        if (!ValidPart(authority.substr(0, at), ":")) return false;
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority, port;
    if (!host.empty() && host.front() == '[') {  // an IPv6 literal
        const std::size_t close = host.find(']');
        // At least two characters must stand between the brackets: "[::]" has close at 3 and
        // passes, "[:]" has it at 2 and fails.
        if (close == std::string_view::npos || close < 3) return false;
        for (char c : host.substr(1, close - 1))
            if (!IsHex(c) && c != ':' && c != '.') return false;
        const std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && (rest.front() != ':' || !ValidPort(rest.substr(1)))) return false;
        return true;
    }
    // The first colon splits host from port. A second one lands in the port text, where
    // ValidPort() refuses it, as it does an empty port.
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (!ValidPort(port)) return false;
    }
    return ValidHostName(host);
}

// The address as it may appear in a log line: printable ASCII, escapes for the rest, bounded.
std::string ForLog(std::string_view url) {
    std::string out;
    for (std::size_t i = 0; i < url.size() && out.size() < 200; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    if (out.size() >= 200) out += "...";
    return out;
}

}  // namespace

bool Browser::IsOpenable(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength || url.front() == '-') return false;
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false;  // whitespace, controls, non-ASCII
    }
    const std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    const std::string_view rest = url.substr(colon + 3);
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    if (!ValidAuthority(authority)) return false;
    if (end == std::string_view::npos) return true;
    // Path, query and fragment: URL characters only; "#" at most once.
    const std::string_view tail = rest.substr(end);
    const std::size_t hash = tail.find('#');
    if (hash != std::string_view::npos && tail.find('#', hash + 1) != std::string_view::npos) return false;
    return ValidPart(tail.substr(0, hash), ":@/?") &&
           (hash == std::string_view::npos || ValidPart(tail.substr(hash + 1), ":@/?"));
}

bool Browser::OpenURL(std::string_view url) {
    if (!IsOpenable(url)) {
        Log::Warning("refused to open address: " + ForLog(url));
        return false;
    }
    // The view need not end in a zero byte, but the new process needs C strings, so the address is
    // copied.
    const std::vector<std::string> argv = {"xdg-open", std::string(url)};
    const Opener& open = opener();
    return open ? open(argv) : SpawnDetached(argv);
}

Browser::Opener& Browser::opener() {
    // Built on first use, so SetOpener() can be called even while other statics are being
    // initialised. It starts empty, which OpenURL() takes as the system opener.
    static Opener current;
    return current;
}

void Browser::SetOpener(Opener o) {
    opener() = std::move(o);
}

Browser::Opener Browser::LoggingOpener() {
    return [](const std::vector<std::string>& argv) {
        Log::Info("not opening address (no browser here): " + (argv.size() > 1 ? argv[1] : std::string()));
        return true;
    };
}

// Does not wait for the child: the caller has to reap the returned process id, as SpawnDetached()
// does.
int Browser::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    // The pointers refer into argv's own strings, which must stay unchanged until posix_spawnp()
    // returns. The null pointer added after them marks the end of the list.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    // A child inherits the calling thread's blocked signals, and ignored signals stay ignored
    // across exec. The empty mask and the default actions for SIGPIPE and SIGCHLD keep this
    // process's settings from reaching it.
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = -1;
    const int err = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp() returns the error number itself, so errno is not consulted here.
    if (err != 0) {
        Log::Warning("could not run " + argv[0] + ": " + std::strerror(err));
        return -1;
    }
    return pid;
}

// True means only that the process was started; its exit status is dropped.
bool Browser::SpawnDetached(const std::vector<std::string>& argv) {
    const int pid = Spawn(argv);
    if (pid < 0) return false;
    // The opener usually exits at once; a background reaper keeps it from lingering as a zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
