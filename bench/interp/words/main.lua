local counts = {}
local seed = 7
for i = 0, 899999 do
    seed = (seed * 1103 + 12345) % 1000003
    local word = "w" .. (seed % 20000)
    counts[word] = (counts[word] or 0) + 1
end
local distinct, most = 0, 0
for _, c in pairs(counts) do
    distinct = distinct + 1
    if c > most then most = c end
end
print(distinct * 1000 + most)
