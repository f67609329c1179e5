#pragma once

// Everything scrivcore offers its hosts.

#include <scrivcore/ByteBuffer.h>
#include <scrivcore/CMyDebugManager.h>
#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/DebugLinkNames.h>
#include <scrivcore/Export.h>
#include <scrivcore/FormatWide.h>
#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyDataList.h>
#include <scrivcore/MyBreakPointInfo.h>
#include <scrivcore/MyException.h>
#include <scrivcore/MyValidator.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TGetFunAndGlobalvarInfo.h>
#include <scrivcore/TGetTllInfo.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>
#include <scrivcore/TValueList.h>
#include <scrivcore/ValueEquality.h>
