/*
 * Declares the request handlers, which share one signature so that a table can refer to them
 * uniformly. They index request.fields without checking its size, so a request must carry the
 * fields its handler reads before the call is made. Handlers that use the store may throw
 * StorageFailure instead of returning.
 */
#pragma once

#include "server/RequestTable.h"

namespace server {

// One handler per request code (the rows of RequestTable.cpp). Each returns the whole reply.
std::string HandleVersionCheck(const ServerRequest& request, HandlerContext& context);

// The first field is the player id; HandleAccountTime alone among these accepts it empty.
std::string HandleAccountInsert(const ServerRequest& request, HandlerContext& context);
std::string HandleAccountChange(const ServerRequest& request, HandlerContext& context);
std::string HandleAccountQuery(const ServerRequest& request, HandlerContext& context);
std::string HandleAccountTime(const ServerRequest& request, HandlerContext& context);

// The "Last" variants answer for the week before the current one.
std::string HandleRankingUpdate(const ServerRequest& request, HandlerContext& context);
std::string HandleRankingAll(const ServerRequest& request, HandlerContext& context);
std::string HandleRankingMy(const ServerRequest& request, HandlerContext& context);
std::string HandleRankingLastAll(const ServerRequest& request, HandlerContext& context);
std::string HandleRankingLastMy(const ServerRequest& request, HandlerContext& context);

std::string HandleNoticeQuery(const ServerRequest& request, HandlerContext& context);
std::string HandleRewardQuery(const ServerRequest& request, HandlerContext& context);
std::string HandleRewardAcknowledge(const ServerRequest& request, HandlerContext& context);
std::string HandleAchievementQuery(const ServerRequest& request, HandlerContext& context);
std::string HandleAchievementInsert(const ServerRequest& request, HandlerContext& context);

// These ignore the request and answer from the loaded catalogue, without asking the store.
std::string HandleItemCatalogue(const ServerRequest& request, HandlerContext& context);
std::string HandleLevelTable(const ServerRequest& request, HandlerContext& context);
std::string HandlePayItems(const ServerRequest& request, HandlerContext& context);

}  // namespace server
