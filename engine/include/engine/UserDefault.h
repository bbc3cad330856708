#pragma once

#include <map>
#include <string>

namespace engine {

/// A small key-value settings store, kept as "UserDefault.xml" in the writable folder.
///
/// Values live in memory and are written with `flush()`; by default every setter that changes a value flushes at
/// once, so a killed process keeps what was set. Each flush writes a temporary file and renames it over the old
/// one. A broken file is logged and the store starts empty; the broken file is kept as "UserDefault.xml.bad"
/// when the first flush replaces it. Main thread only.
class UserDefault {
public:
    /// The instance, loading the file on first use (after the writable folder is set).
    static UserDefault* getInstance();
    /// Deletes the instance without flushing (tests use it to simulate a restart).
    static void destroyInstance();

    /// The integer under `key`; `defaultValue` when it is missing or holds no whole 32-bit number.
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    /// Stores `value` under `key`, replacing a value of any type.
    void setIntegerForKey(const std::string& key, int value);
    /// The text under `key` (any stored type reads as its text); `defaultValue` when it is missing.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    /// Stores `value` (any bytes) under `key`.
    void setStringForKey(const std::string& key, const std::string& value);
    /// The bool under `key` ("true"/"1" or "false"/"0"); `defaultValue` when it is missing or neither.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    /// Stores `value` under `key` as "true" or "false".
    void setBoolForKey(const std::string& key, bool value);
    /// The number under `key`; `defaultValue` when it is missing or no number.
    float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
    /// Stores `value` under `key` with enough digits to read back the same float.
    void setFloatForKey(const std::string& key, float value);
    /// The number under `key`; `defaultValue` when it is missing or no number.
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    /// Stores `value` under `key` with enough digits to read back the same double.
    void setDoubleForKey(const std::string& key, double value);
    /// True when `key` has a value.
    bool hasKey(const std::string& key) const;
    /// Removes `key` (flushes when auto-flush is on).
    void deleteValueForKey(const std::string& key);

    /// Writes the store to its file atomically. False with a log line when it could not be written.
    bool flush();
    /// Whether setters flush by themselves (on by default).
    void setAutoFlush(bool on) { m_autoFlush = on; }
    /// The file the store lives in.
    const std::string& getFilePath() const { return m_path; }

private:
    UserDefault();
    void load();
    void changed();

    std::string m_path;
    std::map<std::string, std::string> m_values;
    bool m_autoFlush = true;
    bool m_keepBrokenFile = false;
};

} // namespace engine
