local a = {}
for i = 0, 999999 do
    a[i] = i * 3
end
local seed, total = 99, 0
for i = 0, 999999 do
    seed = (seed * 1103 + 12345) % 1000003
    total = (total + a[seed % 1000000]) % 1000000007
end
print(total)
