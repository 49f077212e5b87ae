#pragma once

#include "crl/crl_async.h"
#include "crl/crl_guards.h"
#include "crl/crl_object_async.h"
#include "crl/crl_on_main.h"
#include "crl/crl_queue.h"
#include "crl/crl_time.h"
