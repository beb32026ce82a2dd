/*
 * Answers the probe key by forwarding queries and saves to an engine page chosen by a process-wide
 * schema key. A test registers the probe key, names a schema key through Serve and then makes its
 * calls; Current() finds or builds the page for that key and hands it the context of the call. The
 * raw calls skip these pages and go through the transport on the same connection.
 */
#include "wrapper/SchemaProbePage.h"

#include <mutex>
#include <optional>

#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/SdkParamTransport.h"

namespace wraptest {

std::atomic<int32_t> SchemaProbePage::s_key{0};

void SchemaProbePage::Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    qvwrapper::ParamPageRegistry::Instance().Build();
    qvwrapper::ParamPageRegistry::Instance().Add(
        {kProbeKey, "SchemaProbePage", &qvwrapper::NewParamPage<SchemaProbePage>});
  });
}

qvwrapper::SchemaPage& SchemaProbePage::Current() {
  const int32_t key = s_key.load();
  std::unique_ptr<qvwrapper::SchemaPage>& page = m_pages[key];
  if (!page) {
    // The family's own page where it is built, with its hooks; else the
    // engine's page of the schema row.
    const std::optional<qvwrapper::ParamPageRow> row = qvwrapper::ParamPageRegistry::Instance().Find(key);
    std::unique_ptr<CParamBase> made(row ? row->create() : nullptr);
    if (auto* built = dynamic_cast<qvwrapper::SchemaPage*>(made.get())) {
      // Ownership moves only once the cast has succeeded; a made page of another type stays in
      // made and is destroyed with it.
      made.release();
      page.reset(built);
    } else {
      page = std::make_unique<qvwrapper::SchemaPage>(*qvwrapper::FindParamSchema(key));
    }
  }
  // Set on each call, not just on creation, because a cached page serves later calls too and would
  // otherwise keep the connection of an earlier one.
  page->set_device(device());
  page->set_caches(caches());
  page->set_connection(connection());
  page->set_clear_secrets(clear_secrets());
  return *page;
}

int SchemaProbePage::RawQuery(uint32_t message, int channel, uint32_t leadSize, uint32_t itemSize,
                              std::vector<std::vector<uint8_t>>& items) {
  const std::vector<uint8_t> header = qvwrapper::SchemaPage::ChannelHeader(channel);
  qvwrapper::ParamQueryRequest request;
  request.message = message;
  request.header = &header;
  request.leadSize = leadSize;
  request.itemSize = itemSize;
  qvwrapper::ParamQueryReply reply;
  const int result = qvwrapper::SdkParamTransport(connection()).Query(request, reply);
  items = std::move(reply.items);
  return result;
}

int SchemaProbePage::RawSave(uint32_t message, const std::vector<uint8_t>* header,
                             const std::vector<std::vector<uint8_t>>& items) {
  return qvwrapper::SdkParamTransport(connection()).Save(message, header, items);
}

}  // namespace wraptest
