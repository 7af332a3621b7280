#include "framework/popups/EmailUtil.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "framework/core/UrlEscape.h"

namespace Corvane::Popups::EmailUtil {

namespace {
// Letters, digits and . _ + - around exactly one @: nothing that could end the address and
// start a query of its own.
bool PlainAddress(const std::string& email) {
    size_t at = email.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == email.size() || email.find('@', at + 1) != std::string::npos)
        return false;
    for (unsigned char c : email)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '+' && c != '-' && c != '@') return false;
    return true;
}
}  // namespace

std::string MyEscapeURL(std::string_view text) {
    std::string escaped = Saves::UrlEscape(text);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string MailtoUrl(const std::string& email, const std::string& subject, const std::string& body) {
    if (!PlainAddress(email)) return "";
    return "mailto:" + email + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
}

bool SendEmail(const std::string& email, const std::string& subject, const std::string& body) {
    std::string url = MailtoUrl(email, subject, body);
    if (url.empty()) {
        eng::Log::Warning("EmailUtil: the support address is not a mail address; no mail opened");
        return false;
    }
    // The link itself stays out of the log: it carries the device's identifier.
    eng::Log::Info("EmailUtil: opening the mail app");
    if (eng::Platform::OpenURL(url)) return true;
    eng::Log::Warning("EmailUtil: the mail app could not be opened");
    return false;
}

}  // namespace Corvane::Popups::EmailUtil
