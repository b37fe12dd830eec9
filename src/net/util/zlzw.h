#pragma once
/* The LZW code stream of the game connection's server-to-client direction. Codes are 12 bits,
 * packed LSB-first (bit k of the stream is bit k%8 of byte k/8): 0-255 literals, 256 end of block,
 * 257 clear, 258-4095 dictionary entries. The dictionary stops growing when full until a clear.
 * An end of block resets the dictionary and pads to the next byte, so each block (one server
 * message) decodes as soon as its last byte arrives. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZLZW_CODE_EOB 256
#define ZLZW_CODE_CLEAR 257
#define ZLZW_FIRST_CODE 258
#define ZLZW_BITS 12
/* A block that decodes past this size is treated as a broken stream. */
#define ZLZW_MAX_BLOCK (64u * 1024u * 1024u)

typedef struct zreader zreader;
typedef struct zwriter zwriter;

zreader* zreader_create(void);
/* Only 12-bit codes exist; any other width fails (-1). */
int zreader_init(zreader* r, int bits);
/* Consumes compressed bytes (any split, also mid-code). Answers the number of complete blocks
 * not yet cleared, or -1 when the stream holds an invalid code; the reader then stays failed. */
int zreader_read(zreader* r, const uint8_t* data, size_t length);
int zreader_eob_cnt(zreader* r);
const uint8_t* zreader_eob_data(zreader* r, int index);
size_t zreader_eob_length(zreader* r, int index);
/* Everything decoded and not cleared: the complete blocks, then the partial one. */
const uint8_t* zreader_output(zreader* r);
size_t zreader_output_length(zreader* r);
/* End offset of block `index` within zreader_output. */
size_t zreader_eob(zreader* r, int index);
/* Forgets the complete blocks; a partial block stays. */
void zreader_clear(zreader* r);
void zreader_deinit(zreader* r);
void zreader_free(zreader* r);

zwriter* zwriter_create(void);
int zwriter_init(zwriter* w, int bits);
/* Appends bytes to the current block. */
int zwriter_write(zwriter* w, const uint8_t* data, size_t length);
/* Appends bytes and ends the block (end-of-block code, padded to a byte). */
int zwriter_fwrite(zwriter* w, const uint8_t* data, size_t length);
/* Restarts the dictionary inside the current block (clear code). */
int zwriter_fix_zip(zwriter* w);
/* The finished output bytes not yet taken. */
const uint8_t* zwriter_data(zwriter* w);
size_t zwriter_length(zwriter* w);
/* Forgets the output bytes taken so far. */
void zwriter_clear(zwriter* w);
void zwriter_deinit(zwriter* w);
void zwriter_free(zwriter* w);

#ifdef __cplusplus
}
#endif
