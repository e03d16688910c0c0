// Persistent key-value store of 32-bit integers and texts. Writes are visible at once;
// `save` makes every earlier write durable in one atomic step.
//
// One player action, one commit: an action that changes several records (coins and a
// purchase, a reward and its ad count, a payment and the collection date) opens a SaveScope
// first. Every `save` inside it, however deep in the code it is asked for, only marks the
// store for saving; the outermost scope saves once as it closes. A kill at any instant then
// finds either all of the action on the disk or none of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

class SaveScope;

class Store {
public:
    virtual ~Store() = default;
    virtual bool hasKey(std::string_view key) const = 0;
    // The stored text; empty when the key is absent (or holds an integer).
    virtual std::string getString(std::string_view key) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    // The stored integer; `fallback` when the key is absent (or holds a text).
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    // Makes every earlier write durable at once, or, while a SaveScope is open, when the
    // outermost scope closes.
    void save() {
        if (openScopes_ > 0)
            saveAsked_ = true;
        else
            commit();
    }
    // Drops the key and its value. The game itself never deletes a record: only the store's
    // own housekeeping of kept-aside copies does (host/kept_aside.h).
    virtual void removeKey(std::string_view key) = 0;

    // Every key with its value as text (integers in decimal), sorted by key.
    virtual std::vector<std::pair<std::string, std::string>> entries() const = 0;

protected:
    // Writes every write since the last commit in one transaction. A store that cannot write
    // keeps its writes for the next commit and says so its own way, without throwing: a
    // closing SaveScope calls this from its destructor.
    virtual void commit() = 0;

private:
    friend class SaveScope;
    int openScopes_ = 0;
    bool saveAsked_ = false;
};

// Groups the saves of one player action into one commit (see the top of this file). Scopes
// nest; only the outermost one commits, and only if a save was asked for inside it, so a
// scope around an action that happens to change nothing writes nothing. An exception that
// leaves the scope still commits what was written: the writes are in the store's memory
// already, and the next save would make them durable anyway.
class SaveScope {
public:
    explicit SaveScope(Store& store) : store_(store) { ++store_.openScopes_; }
    ~SaveScope() {
        if (--store_.openScopes_ > 0 || !store_.saveAsked_) return;
        store_.saveAsked_ = false;
        store_.commit();
    }
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;

private:
    Store& store_;
};

}  // namespace host
