// A store that tells someone after each save: the browser build copies its files to the
// page's lasting storage then. Everything else goes straight to the store inside.
#pragma once

#include "host/store.h"

#include <functional>
#include <memory>
#include <utility>

namespace desktop {

class SaveHookStore final : public host::Store {
public:
    SaveHookStore(std::unique_ptr<host::Store> inner, std::function<void()> afterSave)
        : inner_(std::move(inner)), afterSave_(std::move(afterSave)) {}

    bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
    std::string getString(std::string_view key) const override { return inner_->getString(key); }
    void setString(std::string_view key, std::string_view value) override {
        inner_->setString(key, value);
    }
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        return inner_->getInt(key, fallback);
    }
    void setInt(std::string_view key, std::int32_t value) override { inner_->setInt(key, value); }
    void removeKey(std::string_view key) override { inner_->removeKey(key); }
    std::vector<std::pair<std::string, std::string>> entries() const override {
        return inner_->entries();
    }

private:
    void commit() override {
        inner_->save();
        afterSave_();
    }

    std::unique_ptr<host::Store> inner_;
    std::function<void()> afterSave_;
};

}  // namespace desktop
