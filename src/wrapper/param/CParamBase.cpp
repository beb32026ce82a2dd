/*
 * Supplies the bodies that virtual dispatch reaches when a page has no override; they ignore their
 * arguments and do not touch the connection, so they answer the same with or without one.
 */
#include "wrapper/param/CParamBase.h"

std::string CParamBase::QueryAll(bool /*defaults*/) { return kErr; }
std::string CParamBase::QueryAll(const std::string& /*data*/) { return kErr; }
std::string CParamBase::GetAll() { return kErr; }
std::string CParamBase::QueryOne(int /*channel*/) { return kErr; }
std::string CParamBase::QueryOneEx(int /*type*/) { return kErr; }
std::string CParamBase::QueryAll2() { return kErr; }
int CParamBase::SaveAll(const std::string& /*data*/) { return kSaveFailed; }
int CParamBase::SaveOne(int /*channel*/, const std::string& /*data*/) { return kSaveFailed; }
int CParamBase::ModifyPassword(const std::string& /*data*/) { return kSaveFailed; }
