#pragma once
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// The key-value store: ints, floats and strings in "prefs.json" in the data folder.
// Changes are gathered over a frame and written as one atomic write at its end, so a turn step
// that stores several keys writes once, and nothing that was stored waits longer than a frame
// for the disk. Flush writes at once (quit, background: Engine::Persist). A failed write leaves
// the store dirty; it is retried kRetryInterval later. A file that does not parse is kept aside
// (DataFolder::SetAside) and the store starts from defaults; one that exists but cannot be read is left untouched for
// the whole run. A value of the wrong type reads as the default, with one warning per key and a
// copy of the file kept aside before anything replaces it. Text is stored as valid UTF-8.
class Prefs {
public:
    using Value = std::variant<int, float, std::string>;

    static void Load();  // from the data folder; call after DataFolder::SetRoot
    static bool Flush();  // writes now if anything changed
    // End of frame: writes if anything changed (a failed write waits for its retry time).
    static bool FlushDue(double unscaledNow);
    static constexpr double kRetryInterval = 1.0, kTooLargeRetryInterval = 60.0;

    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int v);
    static void SetFloat(const std::string& key, float v);
    static void SetString(const std::string& key, const std::string& v);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static const std::map<std::string, Value>& All();
    static bool dirty();
    static void Clear();  // forget everything in memory, write nothing (tests)

    // Parses a prefs document; false when it is not one. Values that are no 32-bit integer,
    // float or string make it fail too, unless `unusable` is given: then they are left out and
    // their keys listed there.
    static bool Parse(const std::string& text, std::map<std::string, Value>& out,
                      std::vector<std::string>* unusable = nullptr);
    // Never throws; "" only if the document cannot be built at all.
    static std::string Serialize(const std::map<std::string, Value>& values);

    static constexpr const char* kFileName = "prefs.json";
};

}  // namespace eng
