local a = {}
for i = 0, 999999 do
    a["k" .. i] = i
end
local total = 0
for i = 0, 999999 do
    total = total + a["k" .. i] % 1000
end
print(total)
