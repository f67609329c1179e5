local function mix(a, b, c)
    return a + b * 2 - c
end
local total = 0
for i = 0, 4999999 do
    total = mix(total, i, 3) % 1000000007
end
print(total)
