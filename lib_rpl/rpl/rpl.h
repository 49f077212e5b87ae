#pragma once

#include "rpl/lifetime.h"
#include "rpl/consumer.h"
#include "rpl/producer.h"
#include "rpl/event_stream.h"
#include "rpl/variable.h"

#include "rpl/with_next.h"
#include "rpl/single.h"
#include "rpl/never.h"
#include "rpl/then.h"
#include "rpl/map.h"
#include "rpl/filter.h"
#include "rpl/mappers.h"
#include "rpl/distinct_until_changed.h"
#include "rpl/take.h"
#include "rpl/combine.h"
#include "rpl/to_empty.h"
