local a = {}
for i = 0, 99999 do
    a["k" .. i] = i
end
local total = 0
for i = 0, 99999 do
    total = total + a["k" .. i]
end
print(total)
