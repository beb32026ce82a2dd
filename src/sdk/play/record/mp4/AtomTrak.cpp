/*
 * Writes and reads the track box through the shared container helpers, and converts between a flat
 * sample list and the chunk layout of MP4. On the writing side, build_chunks_write marks chunk
 * starts in the samples from their file positions. On the reading side, build_chunks_read joins
 * the child tables into one entry per sample, so those children must have been parsed before it
 * runs.
 */
#include "sdk/play/record/mp4/AtomTrak.h"

#include "sdk/play/record/mp4/AtomBoxes.h"

namespace qvmp4 {

namespace {
constexpr uint64_t kMaxChunkBytes = 0xFFFFF;
}

atom_trak::atom_trak(mp4file* file) : atom_basic(file, "trak") {}

void atom_trak::write() {
  set_container();
  write_children();
}

int atom_trak::read(int64_t size, atom_trak*) { return read_atom_tag(this, m_file, size, this); }

const uint8_t* atom_trak::stored_record(size_t i) const {
  // A record counts only when it is complete: with 48-byte records, i = 1 needs at least 96 stored
  // bytes.
  if ((i + 1) * kPrivateRecordBytes > stored_headers.size()) return nullptr;
  return stored_headers.data() + i * kPrivateRecordBytes;
}

void atom_trak::build_chunks_write() {
  chunk_count = 0;
  mp4_write_sample* open = nullptr;
  uint64_t openBytes = 0;
  for (mp4_write_sample& s : samples) {
    s.chunk = 0;
    s.samples_in_chunk = 0;
    s.entry_count = 1;
    // A sample joins when it starts exactly where the open chunk ends. Samples at 100 (50 bytes),
    // 150 (20 bytes) and 400 give two chunks, of two samples and one. The limit is tested only for
    // joining, so a larger sample still gets a chunk of its own.
    const bool joins = open && uint64_t(open->pos) + openBytes == uint64_t(s.pos) && openBytes + s.size <= kMaxChunkBytes;
    if (joins) {
      ++open->samples_in_chunk;
      openBytes += s.size;
      continue;
    }
    open = &s;
    openBytes = s.size;
    s.chunk = ++chunk_count;
    s.samples_in_chunk = 1;
  }
}

int atom_trak::build_chunks_read(int64_t fileSize) {
  auto* stsz = static_cast<atom_stsz*>(find_child_atom("stsz"));
  auto* stsc = static_cast<atom_stsc*>(find_child_atom("stsc"));
  auto* stts = static_cast<atom_stts*>(find_child_atom("stts"));
  auto* stco = static_cast<atom_stco*>(find_child_atom("stco"));
  if (!stco) stco = static_cast<atom_stco*>(find_child_atom("co64"));
  // Failures return before the table is cleared, so an earlier table stays in place.
  if (!stsz || !stsc || !stts || !stco || stsc->entries.empty()) return -1;

  uint64_t count = stsz->sample_count;
  // Bounds the reservation for fixed-size samples: 1000 bytes hold at most 6 samples of 160.
  if (stsz->sample_size != 0 && count > uint64_t(fileSize) / stsz->sample_size) return -1;
  table.clear();
  table.reserve(static_cast<size_t>(count));

  size_t run = 0;
  uint32_t runLeft = stts->entries.empty() ? 0 : stts->entries[0].count;
  // Steps over runs with a zero count and gives 0 once the runs are used up. Runs {2, 3000} and
  // {1, 1500} yield 3000, 3000, 1500, then 0.
  auto nextDuration = [&]() -> uint32_t {
    while (run < stts->entries.size() && runLeft == 0) {
      ++run;
      if (run < stts->entries.size()) runLeft = stts->entries[run].count;
    }
    if (run >= stts->entries.size()) return 0;
    --runLeft;
    return stts->entries[run].delta;
  };

  size_t entry = 0;
  for (size_t chunk = 0; chunk < stco->entries.size() && table.size() < count; ++chunk) {
    // Chunk numbers in stsc start at 1, and an entry holds until the next entry's first_chunk is
    // reached.
    const uint64_t number = chunk + 1;
    while (entry + 1 < stsc->entries.size() && stsc->entries[entry + 1].first_chunk == number) ++entry;
    uint64_t pos = stco->entries[chunk];
    const uint32_t perChunk = stsc->entries[entry].samples_per_chunk;
    for (uint32_t k = 0; k < perChunk && table.size() < count; ++k) {
      const size_t index = table.size();
      const uint32_t size = stsz->sample_size ? stsz->sample_size : stsz->sizes[index];
      // A sample outside the file ends the table.
      if (pos > uint64_t(fileSize) || size > uint64_t(fileSize) - pos) {
        // Truncation still counts as success; the samples before this one stay usable.
        sample_count = static_cast<uint32_t>(table.size());
        return 0;
      }
      table.push_back({size, pos, nextDuration()});
      pos += size;
    }
  }
  sample_count = static_cast<uint32_t>(table.size());
  return 0;
}

}  // namespace qvmp4
