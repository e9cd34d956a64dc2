// The expression layer's services to storage (ZDBExpressionServices.h):
// filters and Locate conditions compiled into record predicates
// (ZDBExprPredicate.h), and field defaults that are expressions.
//
// The engine's start-up hands them to the list of open databases, which
// gives them to every database data it lists; they hold no state, so the
// one object serves every database and thread.
#pragma once

namespace zdb {

class TZDBExpressionServices;

TZDBExpressionServices& ExpressionServices();

}  // namespace zdb
