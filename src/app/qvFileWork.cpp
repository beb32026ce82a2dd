/*
 * Runs the given job at once, on the calling thread.
 */
#include "app/qvFileWork.h"

void qvFileWork::recvFileOpt(fileCallback job) {
  if (job) job();
}
