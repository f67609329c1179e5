local items = {}
local function swap(i, j)
    local t = items[i]
    items[i] = items[j]
    items[j] = t
end
local function quicksort(lo, hi)
    while lo < hi do
        local pivot = items[(lo + hi) // 2][1]
        local i, j = lo, hi
        while i <= j do
            while items[i][1] < pivot do i = i + 1 end
            while items[j][1] > pivot do j = j - 1 end
            if i <= j then
                swap(i, j)
                i = i + 1
                j = j - 1
            end
        end
        if j - lo < hi - i then
            quicksort(lo, j)
            lo = i
        else
            quicksort(i, hi)
            hi = j
        end
    end
end
local seed = 12345
for i = 0, 199999 do
    seed = (seed * 1103 + 12345) % 1000003
    items[i] = {seed, i}
end
quicksort(0, 199999)
local check = 0
for i = 0, 199999, 1000 do
    check = (check + items[i][1] * 7 + items[i][2]) % 1000000007
end
print(check)
