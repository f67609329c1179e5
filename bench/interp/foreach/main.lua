local a = {}
for i = 1, 1000000 do
    a[i] = i - 1
end
local total = 0
for _, v in ipairs(a) do
    total = total + v
end
print(total)
