/*
 * Ties a one-record page to its key's schema row, which must exist.
 */
#include "wrapper/params/network/ChannelMaskRecordPage.h"

namespace qvwrapper {

ChannelMaskRecordPage::ChannelMaskRecordPage(int32_t key, bool stampsSize)
    : SchemaPage(*FindParamSchema(key)), m_stampsSize(stampsSize) {}

}  // namespace qvwrapper
