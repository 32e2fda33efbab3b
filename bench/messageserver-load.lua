-- wrk script for bench/messageserver-load.sh: every request carries a message of its own,
-- "부하 시험 메세지 <round>-<thread>-<n>", so the event log can be checked line by line afterwards.
-- The round is the script's one argument.

local threads = {}
local next_id = 1

function setup(thread)
   thread:set("id", next_id)
   next_id = next_id + 1
   table.insert(threads, thread)
end

function init(args)
   sent = 0     -- message requests handed to the connection
   ok = 0       -- answered with 200
   other = 0    -- answered with anything else
   local round = args[1] or "1"
   prefix = "/vokari=%EB%B6%80%ED%95%98%20%EC%8B%9C%ED%97%98%20%EB%A9%94%EC%84%B8%EC%A7%80%20" .. round .. "-" .. id .. "-"
end

function request()
   sent = sent + 1
   return wrk.format("GET", prefix .. sent .. "=vokari")
end

function response(status, headers, body)
   if status == 200 then
      ok = ok + 1
   else
      other = other + 1
   end
end

function done(summary, latency, requests)
   local s, o, x = 0, 0, 0
   for _, thread in ipairs(threads) do
      s = s + thread:get("sent")
      o = o + thread:get("ok")
      x = x + thread:get("other")
   end
   io.write(string.format("messages sent: %d\nreplies 200: %d\nother replies: %d\n", s, o, x))
   io.write(string.format("latency p50/p90/p99/max us: %d %d %d %d\n", latency:percentile(50),
                          latency:percentile(90), latency:percentile(99), latency.max))
end
