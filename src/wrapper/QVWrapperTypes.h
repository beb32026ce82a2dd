/*
 * Callback types and the login record of the device wrapper, shared by the
 * wrapper's device object and its C interface. Compiles as C and as C++.
 */
#ifndef QV_WRAPPER_QVWRAPPERTYPES_H
#define QV_WRAPPER_QVWRAPPERTYPES_H

#ifdef __cplusplus
extern "C" {
#endif

/* Connection status and other JSON texts: (JSON text, user). */
typedef void (*qv_json_callback)(const char* json, void* user);
/* Named reports of a device: (message name, JSON text, user). */
typedef void (*qv_alarm_json_callback)(const char* name, const char* json, void* user);
/* Raw reports of a device: (message subtype, payload, length, user). */
typedef void (*qv_alarm_data_callback)(unsigned short kind, const void* data, unsigned int length, void* user);
/* Remote-test results and message 35 of the parameter pages: (message id, JSON text or null, user). */
typedef void (*qv_web_message_callback)(unsigned int messageId, const char* json, void* user);
/* Wrapper log lines: (line, 0). */
typedef void (*qv_log_callback)(const char* line, int reserved);

/* The login request: the device, its login JSON and the receivers. */
typedef struct device_login_param {
  void* device;
  const char* json;
  qv_json_callback status_callback;
  qv_alarm_json_callback message_callback;
  qv_alarm_data_callback raw_callback;
  void* user;
  char reserved[256]; /* zero */
} device_login_param;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV_WRAPPER_QVWRAPPERTYPES_H */
