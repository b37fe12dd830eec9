#pragma once
/* The resumable session buffer of the game connection. Both directions carry a stream of records:
 *   0x01 DATA  u16 length (1..65535), then that many payload bytes
 *   0x02 ACK   u64 count of DATA payload bytes received so far
 * integers little-endian. Offsets count DATA payload bytes only; payload of a partly received
 * record counts as it arrives, so an offset is exact even when the stream broke mid-record.
 * Every pushed byte is kept until the peer acknowledges it, so a new connection can resume. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct as_session as_session;

enum {
    AS_OK = 0,
    AS_ERR_OVERFLOW = 1,  /* as_push: the kept bytes would pass max_raw_send_buf_size */
    AS_ERR_ARGUMENT = 2,  /* null handle or data, zero length */
    AS_ERR_STREAM = 3,    /* unknown record type or a DATA record of length 0 */
    AS_ERR_ACK_RANGE = 4, /* an acknowledged offset below the kept base or past the pushed total */
};

#define AS_RECORD_DATA 0x01
#define AS_RECORD_ACK 0x02
#define AS_MAX_RECORD_PAYLOAD 65535u

as_session* as_create_session(uint32_t max_raw_send_buf_size, uint32_t auto_ack);
void as_destroy_session(as_session* s);
/* Forgets everything: offsets back to 0, nothing kept or pending. */
void as_reset_session(as_session* s);

/* Keeps the bytes for a resume and queues them (as DATA records) for sending. */
int as_push(as_session* s, const uint8_t* data, uint32_t length);
/* The pending outgoing bytes as one block; valid until the next call on the handle. */
const uint8_t* as_pullup_send_buf(as_session* s);
uint32_t as_send_buff_get_length(as_session* s);
/* Marks bytes as handed to the socket; they stay kept until acknowledged. */
void as_send_buff_drain(as_session* s, uint32_t count);

/* Takes any chunk of the peer's stream. Non-zero on a stream error; the session then refuses
 * further data until as_on_ack resets the parser. */
int as_on_recv_data(as_session* s, const uint8_t* data, uint32_t length);
const uint8_t* as_pullup_raw_recv_buf(as_session* s);
uint32_t as_raw_recv_buf_get_length(as_session* s);
void as_raw_recv_buf_drain(as_session* s, uint32_t count);
/* Payload bytes received from the peer since the session began. */
uint64_t as_raw_recv_offset(as_session* s);

/* The peer's received offset at a resume: trims the kept bytes to it and resets the receive
 * parser to a record boundary. 0 when the session can continue from there. */
int as_on_ack(as_session* s, uint64_t offset);
/* Drops whatever was pending and queues again every kept byte from the acknowledged offset. */
int as_push_raw(as_session* s);
/* Queues an ACK of everything received so far. */
int as_ack(as_session* s);
int as_ack_and_push(as_session* s, const uint8_t* data, uint32_t length);

/* Bookkeeping, for the server side and tests. */
uint64_t as_send_offset(as_session* s);  /* payload bytes pushed since the session began */
uint64_t as_acked_offset(as_session* s); /* payload bytes the peer has acknowledged */
uint32_t as_kept_length(as_session* s);  /* pushed bytes not yet acknowledged */

#ifdef __cplusplus
}
#endif
