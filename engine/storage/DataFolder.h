#pragma once
#include <optional>
#include <string>

namespace eng {

// Writes a whole file so that a crash leaves the old or the new content, never a mix:
// temporary file in the same folder, flush and fsync, rename over the target, fsync the folder.
bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error = nullptr);
// Throwaway folders (tool runs in a temporary folder) may skip the fsyncs: the rename still
// keeps a crash from tearing a file, only power loss could lose the last write.
void SetSyncedWrites(bool synced);
std::optional<std::string> ReadWholeFile(const std::string& path);

// The game's persistent folder. Names are plain relative paths inside it ("save.json",
// "sdk/ads.jsonl"); anything that could leave the folder is refused.
class DataFolder {
public:
    static bool SetRoot(const std::string& dir, std::string* error = nullptr);  // creates it
    static const std::string& Root();
    static bool IsSafeName(const std::string& name);
    static std::string PathOf(const std::string& name);  // empty when the name is unsafe
    static std::optional<std::string> Read(const std::string& name);
    static bool Write(const std::string& name, const std::string& data);  // atomic
    static bool Append(const std::string& name, const std::string& line);  // for logs and records
    static bool Delete(const std::string& name);
    static bool Exists(const std::string& name);
    // Keeps a damaged file aside as NAME.corrupt (replacing an older one) so nothing is lost.
    static bool SetAside(const std::string& name);
    static std::string DefaultRoot();  // $XDG_DATA_HOME/marrowfen or ~/.local/share/marrowfen
};

}  // namespace eng
