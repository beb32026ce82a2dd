/*
 * Runs the received job on the worker's thread, ignoring an empty one.
 */
#include "app/startup/qvFileWork.h"

void qvFileWork::recvFileOpt(fileCallback job) {
  if (job) job();
}
