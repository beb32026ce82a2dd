// G.711 companding (ITU-T G.711): A-law and mu-law, 8-bit codes, signed
// 16-bit linear samples. Plain functions over a one-field state.
#pragma once

#include <cstdint>

enum g711_law : int {
  kG711ALaw = 0,   // any other value selects mu-law
  kG711MuLaw = 1,
};

struct g711_state_t {
  int law;  // 0 = A-law, otherwise mu-law
};

// Uses `state`, or allocates one when it is null (null if that fails).
g711_state_t* g711_init(g711_state_t* state, int law);
int g711_release(g711_state_t* state);  // nothing to release; 0
int g711_free(g711_state_t* state);     // frees a state allocated by g711_init; 0

// count codes of the state's law -> count samples.
unsigned g711_decode(g711_state_t* state, int16_t* out, const uint8_t* in, unsigned count);
// count samples -> count codes of the state's law.
unsigned g711_encode(g711_state_t* state, uint8_t* out, const int16_t* in, unsigned count);
// count codes of the state's law -> codes of the other law (G.711 conversion).
unsigned g711_transcode(g711_state_t* state, uint8_t* out, const uint8_t* in, unsigned count);

uint8_t alaw_to_ulaw(uint8_t code);
uint8_t ulaw_to_alaw(uint8_t code);

// Single-sample forms used by the functions above and by tests.
int16_t g711_alaw_decode(uint8_t code);
int16_t g711_ulaw_decode(uint8_t code);
uint8_t g711_alaw_encode(int16_t sample);
uint8_t g711_ulaw_encode(int16_t sample);
