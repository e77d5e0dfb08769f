#pragma once
// The employee and product sales reports' data, in parts: the rows read from the server
// (BreakdownRows), how each source's answer is accepted (BreakdownSources), the shown rows
// (BreakdownView), the period and URLs (BreakdownQuery) and the printed summaries
// (BreakdownPrint). All pure, so the worker thread can run the reading and the tests can
// table it.
#include "BreakdownPrint.h"
#include "BreakdownQuery.h"
#include "BreakdownRows.h"
#include "BreakdownSources.h"
#include "BreakdownView.h"
