#pragma once
// Writes to a PreferenceStore written down instead of made, so one game action can be stored
// whole in one transaction (PreferenceStore::Apply), or kept and stored later, still whole. While
// it waits, Find answers what the store will hold for a key once it is applied.
//
// A batch keeps only what decides the end state: a later write of a key replaces the earlier one,
// and a DeleteAll drops every write before it. The order of the kept writes is the order they came.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class WriteBatch {
public:
    enum class Op { SetInt, SetFloat, SetText, Delete, DeleteAll };
    struct Entry {
        Op op = Op::Delete;
        std::string key;  // empty for DeleteAll
        std::int32_t intValue = 0;
        float floatValue = 0.0f;
        std::string text;
    };

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// Adds the writes of a batch that comes after this one.
    void Append(const WriteBatch& later);

    /// The entry that decides the key: its last write, or a DeleteAll made after it; null when the
    /// batch leaves the key alone.
    const Entry* Find(std::string_view key) const;
    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    void Add(Entry entry);

    std::vector<Entry> m_entries;
};

}  // namespace platform
