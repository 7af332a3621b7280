/*
 * Turns a SaveValue tree into JSON text by appending to one string. A visitor picks the form for
 * each kind of value and calls back into Write for the elements of lists and records, so nesting
 * is handled by recursion, and the chosen quote text is handed down through every level.
 */
#include "framework/core/JsonWriter.h"

#include <cstdio>

#include "engine/storage/DataFolder.h"

namespace Corvane::Saves {
namespace {

void WriteString(std::string& out, const std::string& text, const char* quote) {
    // Invalid UTF-8 would make the whole document unreadable at the next start.
    const std::string s = eng::ValidUtf8(text);
    out += quote;
    // Unsigned, because with a signed char the bytes of non-ASCII text would be negative and pass
    // the test below 0x20.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += quote;
}

void Write(std::string& out, const SaveValue& v, const char* quote) {
    struct Visitor {
        std::string& out;
        const char* quote;
        void operator()(std::monostate) const { out += "null"; }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(int64_t i) const { out += std::to_string(i); }
        void operator()(const std::string& s) const { WriteString(out, s, quote); }
        // Copied unchecked, so the text must already be one complete JSON value.
        void operator()(const KeptJson& k) const { out += k.text; }
        void operator()(const SaveList& l) const {
            out += '[';
            for (size_t i = 0; i < l.size(); ++i) {
                if (i) out += ',';
                Write(out, l[i], quote);
            }
            out += ']';
        }
        // Keys are written as they come, without a search for duplicates; whoever builds the
        // record must keep them unique.
        void operator()(const SaveRecord& r) const {
            out += '{';
            for (size_t i = 0; i < r.size(); ++i) {
                if (i) out += ',';
                WriteString(out, r[i].first, quote);
                out += ':';
                Write(out, r[i].second, quote);
            }
            out += '}';
        }
    };
    std::visit(Visitor{out, quote}, v.data());
}

}  // namespace

std::string ConvertToJsonString(const SaveValue& data, bool addQuoteEscapes) {
    std::string out;
    // A record with a = 1 gives {"a":1} without the flag and {\"a\":1} with it.
    Write(out, data, addQuoteEscapes ? "\\\"" : "\"");
    return out;
}

}  // namespace Corvane::Saves
