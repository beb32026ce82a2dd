// G.726 ADPCM (ITU-T G.726) at 16, 24, 32 and 40 kbit/s: 2 to 5 bits per
// sample over 14-bit linear signals carried in signed 16-bit samples.
// Plain functions over one fixed-size state record.
#pragma once

#include <cstdint>

enum g726_packing : int {
  kG726OneCodePerByte = 0,  // each code word in the low bits of its own byte
  kG726PackedMsbFirst = 1,  // code words packed most significant bits first
  kG726PackedLsbFirst = 2,  // any other value: packed least significant bits first
};

// A value in the standard's 11-bit floating form (sign, 4-bit exponent,
// 6-bit mantissa), kept for past differences and reconstructed signals.
struct g726_float {
  uint8_t sign;
  uint8_t exp;
  uint8_t mant;
};

struct g726_rate_tables;
struct g726_state_t;

typedef int (*g726_encoder_fn)(g726_state_t* state, int sample14);
typedef int (*g726_decoder_fn)(g726_state_t* state, int code);

struct g726_state_t {
  int rate;          // 16000, 24000, 32000 or 40000 bit/s
  int output_width;  // 0: 16-bit samples out; otherwise only the low byte of each
  int code_size;     // 2..5 bits per code word
  int packing;       // g726_packing

  // Adaptive quantizer and predictor.
  int yl;            // locked (slow) scale factor
  int yu;            // unlocked (fast) scale factor
  int dms;           // short-term average of F[I]
  int dml;           // long-term average of F[I]
  int ap;            // speed control
  int a[2];          // pole predictor coefficients
  int b[6];          // zero predictor coefficients
  g726_float dq[6];  // last six quantized differences
  g726_float sr[2];  // last two reconstructed signals
  int pk[2];         // signs of the last two partial signals (1 = negative)
  int td;            // tone detect
  int se;            // signal estimate for the next sample
  int sez;           // partial (zero-predictor) estimate for the next sample
  int y;             // quantizer scale factor for the next sample

  uint32_t bit_buffer;  // code-word bits carried between calls
  int bit_count;

  const g726_rate_tables* tables;
  g726_encoder_fn encoder;
  g726_decoder_fn decoder;
};

// Null for a rate other than 16000, 24000, 32000, 40000 (state untouched).
// A null state allocates one (null if that fails). Resets the coder.
g726_state_t* g726_init(g726_state_t* state, int rate, int output_width, int packing);
int g726_release(g726_state_t* state);  // nothing to release; 0
int g726_free(g726_state_t* state);     // frees the state; 0

// Decodes the code words in `in` (length bytes); returns the samples written.
// Output room: 8 bytes per input byte covers every rate.
int g726_decode(g726_state_t* state, void* out, const uint8_t* in, int length);
// Encodes count samples; returns the bytes written. Leftover bits stay in the
// state for the next call.
int g726_encode(g726_state_t* state, uint8_t* out, const int16_t* in, int count);

// Bits per code word for a rate, or 0 when the rate is not one of the four.
int g726_code_size_for_rate(int rate);
