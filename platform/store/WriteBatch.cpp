/*
 * Keeps a list of pending writes with at most one entry per key. The setters build an Entry
 * through Made and hand it to Add, which drops what the new entry makes obsolete before appending
 * it.
 */
#include "platform/store/WriteBatch.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

WriteBatch::Entry Made(WriteBatch::Op op, std::string_view key) {
    WriteBatch::Entry entry;
    entry.op = op;
    entry.key = std::string(key);
    return entry;
}

}  // namespace

void WriteBatch::SetInt(std::string_view key, std::int32_t value) {
    Entry entry = Made(Op::SetInt, key);
    entry.intValue = value;
    Add(std::move(entry));
}

void WriteBatch::SetFloat(std::string_view key, float value) {
    Entry entry = Made(Op::SetFloat, key);
    entry.floatValue = value;
    Add(std::move(entry));
}

void WriteBatch::SetString(std::string_view key, std::string_view value) {
    Entry entry = Made(Op::SetText, key);
    entry.text = std::string(value);
    Add(std::move(entry));
}

void WriteBatch::DeleteKey(std::string_view key) { Add(Made(Op::Delete, key)); }

void WriteBatch::DeleteAll() { Add(Made(Op::DeleteAll, "")); }

void WriteBatch::Append(const WriteBatch& later) {
    for (const Entry& entry : later.m_entries) Add(entry);
}

const WriteBatch::Entry* WriteBatch::Find(std::string_view key) const {
    // Newest first: after DeleteAll and then a=1, "a" finds its own entry while "b" finds the
    // DeleteAll.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->op == Op::DeleteAll || it->key == key) return &*it;
    }
    return nullptr;
}

void WriteBatch::Add(Entry entry) {
    if (entry.op == Op::DeleteAll) {
        m_entries.clear();
    } else {
        // A rewritten key moves to the end: a=1, b=2, a=3 leaves b=2, a=3.
        std::erase_if(m_entries, [&](const Entry& earlier) { return earlier.key == entry.key; });
    }
    m_entries.push_back(std::move(entry));
}

}  // namespace platform
