-- JSON text into tables as scripts use it.
local t = Util.JsonDecode('{"a":1,"b":[true,"x",null,{"c":2.5}]}')
assert(t.a == 1 and t.b[1] == true and t.b[2] == "x" and t.b[3] == nil and t.b[4].c == 2.5)
assert(#t.b == 4 or #t.b == 2)  -- a hole at 3: either border is a valid length
local n = Util.JsonDecodeNormal('{"uid":16777217,"time":1735171200123}')
assert(n.uid == 16777217 and n.time == 1735171200123)
assert(Util.JsonDecode("{oops") == nil)
assert(kivlua.LogCount("JsonDecode:") == 1)
assert(next(Util.JsonDecode(nil)) == nil)
assert(Util.ModifyJson('{12:"a",-3:"b"}') == '{"12":"a","-3":"b"}')
assert(Util.DealWithUnicode("\\u0041") == "A")
assert(type(CSGetEmptyTable) == "function")
