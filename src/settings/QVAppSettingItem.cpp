#include "settings/QVAppSettingItem.h"

#include <atomic>
#include <memory>

#include "settings/GlobalArg.h"

QVSettingsStore* QVAppSettingItemBase::settings() {
  // Destroyed at process end before the settings singleton (it is created
  // later), which writes the pending changes to the file.
  static std::atomic<bool> destroyed{false};
  struct Holder {
    std::unique_ptr<QVSettingsStore> store;
    Holder() {
      const QString* path = GlobalArg::settingConfigPath();
      store = std::make_unique<QVSettingsStore>(path ? *path : QString());
    }
    ~Holder() {
      destroyed.store(true, std::memory_order_release);
      store.reset();
    }
  };
  static Holder holder;
  return destroyed.load(std::memory_order_acquire) ? nullptr : holder.store.get();
}
