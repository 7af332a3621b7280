#pragma once
#include <string>
#include <string_view>

namespace Corvane::Popups::EmailUtil {

// The save records' URL escaping with spaces as %20: mail apps do not read '+' as a space.
std::string MyEscapeURL(std::string_view text);
// "mailto:" + address + "?subject=" + subject + "&body=" + body, subject and body escaped; ""
// when the address is not a plain mail address (it goes into the link unescaped).
std::string MailtoUrl(const std::string& email, const std::string& subject, const std::string& body);
// Opens the mail app with the message; false when the link was refused or could not be opened.
bool SendEmail(const std::string& email, const std::string& subject, const std::string& body);

}  // namespace Corvane::Popups::EmailUtil
