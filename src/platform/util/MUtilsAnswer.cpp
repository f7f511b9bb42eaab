// The grammar of the host's text answers: "code=<c>&msg=<m>&info=<i>" or
// "code=<c>&msg=<m>", matched like a regular expression whose groups are
// greedy and cannot cross a line feed, at the leftmost "code=" that matches.
#include "platform/util/MUtils.h"

namespace GameCenterSDK {
namespace {

constexpr std::string_view kCode = "code=";
constexpr std::string_view kMsg = "&msg=";
constexpr std::string_view kInfo = "&info=";

struct Groups {
    std::string_view code, msg, info;
};

// The last occurrence of `what` that starts at or after `from` and ends at or
// before `end`, or npos.
std::size_t LastWithin(std::string_view text, std::string_view what, std::size_t from, std::size_t end) {
    if (end < from || end - from < what.size()) return std::string_view::npos;
    const std::size_t found = text.substr(0, end).rfind(what);
    if (found == std::string_view::npos || found < from) return std::string_view::npos;
    return found;
}

// Tries the pattern with "code=" at `at`; the line ends at the first line feed after it.
bool MatchAt(std::string_view text, std::size_t at, bool withInfo, Groups& out) {
    const std::size_t codeStart = at + kCode.size();
    std::size_t lineEnd = text.find('\n', at);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    if (!withInfo) {
        const std::size_t msg = LastWithin(text, kMsg, codeStart, lineEnd);
        if (msg == std::string_view::npos) return false;
        out.code = text.substr(codeStart, msg - codeStart);
        out.msg = text.substr(msg + kMsg.size(), lineEnd - msg - kMsg.size());
        out.info = {};
        return true;
    }
    // The last "&info=" of the line must leave room for a "&msg=" before it;
    // a later "&msg=" only wins when some "&info=" still follows it.
    const std::size_t lastInfo = LastWithin(text, kInfo, codeStart, lineEnd);
    if (lastInfo == std::string_view::npos) return false;
    const std::size_t msg = LastWithin(text, kMsg, codeStart, lastInfo);
    if (msg == std::string_view::npos) return false;
    const std::size_t msgStart = msg + kMsg.size();
    out.code = text.substr(codeStart, msg - codeStart);
    out.msg = text.substr(msgStart, lastInfo - msgStart);
    out.info = text.substr(lastInfo + kInfo.size(), lineEnd - lastInfo - kInfo.size());
    return true;
}

}  // namespace

std::map<std::string, std::string> MUtils::StringToDictionary(std::optional<std::string_view> message) {
    std::map<std::string, std::string> parsed;
    if (!message) return parsed;
    const std::string_view text = *message;
    const bool withInfo = text.find(kInfo) != std::string_view::npos;
    Groups groups;
    bool matched = false;
    for (std::size_t at = text.find(kCode); at != std::string_view::npos; at = text.find(kCode, at + 1)) {
        if (MatchAt(text, at, withInfo, groups)) {
            matched = true;
            break;
        }
    }
    if (!matched) groups = {};
    parsed["code"] = std::string(groups.code);
    parsed["msg"] = std::string(groups.msg);
    parsed["info"] = std::string(groups.info);
    return parsed;
}

}  // namespace GameCenterSDK
